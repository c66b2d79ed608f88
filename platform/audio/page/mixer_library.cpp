// A page has no shared libraries to open: the mixer is linked in, and the table points at its
// functions themselves.
#include "mixer_library.h"

// In sound_output.js.
extern "C" void pf_sound_output_rest(int rest);

namespace pf::audio_detail {

void load_mixer_library(MixerLibrary& lib) {
#define PF_MIXER_LINKED(name) lib.name = &::name;
  PF_MIXER_FUNCTIONS(PF_MIXER_LINKED)
#undef PF_MIXER_LINKED
}

// The browser's sound prints nothing of its own.
void route_sound_library_complaints() {}

// SDL's paused device still has the browser call it for every buffer, to be given silence:
// only a suspended sound context stops those calls.
void rest_platform_output(bool rest) { pf_sound_output_rest(rest ? 1 : 0); }

}  // namespace pf::audio_detail
