#pragma once
// The SDL2_mixer functions the mixer back end calls, through a table: the desktop opens the
// library with the first device (desktop/mixer_library.cpp), the page links it in
// (page/mixer_library.cpp). Private to the audio module.
#include <SDL_mixer.h>

#include <string>

namespace pf::audio_detail {

#define PF_MIXER_FUNCTIONS(X)                                                                                \
  X(Mix_Init) X(Mix_Quit) X(Mix_OpenAudioDevice) X(Mix_CloseAudio) X(Mix_QuerySpec) X(Mix_AllocateChannels) \
  X(Mix_LoadWAV_RW) X(Mix_FreeChunk) X(Mix_PlayChannelTimed) X(Mix_HaltChannel) X(Mix_Volume) X(Mix_Pause) \
  X(Mix_Resume) X(Mix_Paused) X(Mix_Playing)

// The mixer's functions, looked up once; kept open for the rest of the process.
struct MixerLibrary {
#define PF_MIXER_POINTER(name) decltype(&::name) name = nullptr;
  PF_MIXER_FUNCTIONS(PF_MIXER_POINTER)
#undef PF_MIXER_POINTER
  std::string error;  // why it could not be opened; empty once it is
};

// Fills the table once; `error` says why the library could not be used.
void load_mixer_library(MixerLibrary& lib);

// Before SDL opens the sound device: what the libraries under it print goes to the log.
void route_sound_library_complaints();

// After SDL's device is paused or before it is unpaused: what else the platform's output
// needs to rest or run (the page suspends or resumes its browser sound context).
void rest_platform_output(bool rest);

}  // namespace pf::audio_detail

