// A page has no shared libraries to open: the mixer is linked in, and the table points at its
// functions themselves.
#include "mixer_library.h"

namespace pf::audio_detail {

void load_mixer_library(MixerLibrary& lib) {
#define PF_MIXER_LINKED(name) lib.name = &::name;
  PF_MIXER_FUNCTIONS(PF_MIXER_LINKED)
#undef PF_MIXER_LINKED
}

// The browser's sound prints nothing of its own.
void route_sound_library_complaints() {}

}  // namespace pf::audio_detail
