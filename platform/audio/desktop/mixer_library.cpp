// Opened, not linked: with its decoders the mixer is megabytes of code that a silent
// (headless) run would map and never call.
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "mixer_library.h"
#include "platform/core/log.h"

namespace pf::audio_detail {
namespace {

// The sound library under SDL prints its own complaints (no sound card, say) straight to
// standard error, several lines a device. They go to the log with the rest: the log file
// keeps them, the terminal shows them with --verbose.
void sound_library_complaint(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  std::string said = std::string("sound library: ") + text;
  if (err != 0) said += std::string(" (") + std::strerror(err < 0 ? -err : err) + ")";
  if (file && function) said += " [" + std::string(file) + ":" + std::to_string(line) + " " + function + "]";
  log_info(said);
}

}  // namespace

// Opened before SDL opens it, by the same name, so SDL gets the same library with our
// handler in place. No such library: nothing of it to quiet.
void route_sound_library_complaints() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&sound_library_complaint);
  });
}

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

// SDL's paused device is all there is to rest here.
void rest_platform_output(bool) {}

}  // namespace pf::audio_detail
