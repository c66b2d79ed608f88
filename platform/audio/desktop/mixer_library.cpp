// Opened, not linked: with its decoders the mixer is megabytes of code that a silent
// (headless) run would map and never call.
#include <dlfcn.h>

#include "mixer_library.h"

namespace pf::audio_detail {

void load_mixer_library(MixerLibrary& lib) {
  void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    lib.error = why ? why : "libSDL2_mixer-2.0.so.0 could not be opened";
    return;
  }
#define PF_MIXER_LOOKUP(name)                                           \
  lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (!lib.name && lib.error.empty()) lib.error = std::string("SDL_mixer lacks ") + #name;
  PF_MIXER_FUNCTIONS(PF_MIXER_LOOKUP)
#undef PF_MIXER_LOOKUP
}

}  // namespace pf::audio_detail
