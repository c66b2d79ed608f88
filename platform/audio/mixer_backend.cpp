// SDL2_mixer: one mixer channel per voice, every clip decoded once into a chunk. Its
// functions are reached through a table (mixer_library.h).
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_backend.h"
#include "mixer_library.h"

namespace pf {
namespace {

using namespace audio_detail;

const MixerLibrary& mixer_library() {
  static MixerLibrary lib;
  static std::once_flag once;
  std::call_once(once, [] { load_mixer_library(lib); });
  return lib;
}

const MixerLibrary& mix() { return mixer_library(); }

// SDL_mixer's channels are process-wide: two systems on it would fight over them.
std::atomic<bool> g_mixer_in_use{false};

int mixer_volume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

// A chunk in the device's format; loading one touches no channel, so it may run on a worker
// while the main thread plays others.
class DecodedChunk final : public DecodedClip {
 public:
  explicit DecodedChunk(Mix_Chunk* c) : chunk(c) {}
  ~DecodedChunk() override {
    if (chunk) mix().Mix_FreeChunk(chunk);
  }
  DecodedChunk(const DecodedChunk&) = delete;
  DecodedChunk& operator=(const DecodedChunk&) = delete;
  Mix_Chunk* chunk;
};

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() : device_(mixer_device()) { mix().Mix_QuerySpec(&rate_, &format_, &channels_); }
  ~MixerBackend() override {
    mix().Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks_) mix().Mix_FreeChunk(chunk);
    mix().Mix_CloseAudio();
    mix().Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer_in_use = false;
  }

  void grow_voices(int count) override {
    if (count > mix().Mix_AllocateChannels(-1)) mix().Mix_AllocateChannels(count);
  }

  std::unique_ptr<DecodedClip> decode(const std::filesystem::path& file) const override {
    Mix_Chunk* chunk = mix().Mix_LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!chunk) return nullptr;
    auto clip = std::make_unique<DecodedChunk>(chunk);
    const int frame_bytes = channels_ * static_cast<int>(SDL_AUDIO_BITSIZE(format_) / 8);
    clip->seconds = rate_ > 0 && frame_bytes > 0 ? static_cast<double>(chunk->alen) / (rate_ * frame_bytes) : 0.0;
    return clip;
  }

  int adopt(std::unique_ptr<DecodedClip> clip) override {
    auto& decoded = static_cast<DecodedChunk&>(*clip);
    chunks_.push_back(decoded.chunk);
    decoded.chunk = nullptr;
    return static_cast<int>(chunks_.size()) - 1;
  }

  void play(int voice, int clip, float volume, bool held) override {
    mix().Mix_HaltChannel(voice);
    Mix_Chunk* chunk = chunks_[static_cast<size_t>(clip)];
    if (!held) {
      mix().Mix_Volume(voice, mixer_volume(volume));
      mix().Mix_PlayChannelTimed(voice, chunk, 0, -1);
      return;
    }
    // mix().Mix_Pause(-1) does not reach channels started later, so this one is paused right
    // after it starts, at volume 0 so the few samples mixed in between stay silent.
    mix().Mix_Volume(voice, 0);
    if (mix().Mix_PlayChannelTimed(voice, chunk, 0, -1) >= 0) mix().Mix_Pause(voice);
    mix().Mix_Volume(voice, mixer_volume(volume));
  }

  void stop(int voice) override { mix().Mix_HaltChannel(voice); }
  void set_volume(int voice, float volume) override { mix().Mix_Volume(voice, mixer_volume(volume)); }
  bool playing(int voice) const override { return mix().Mix_Playing(voice) != 0; }
  bool paused(int voice) const override { return mix().Mix_Playing(voice) != 0 && mix().Mix_Paused(voice) != 0; }
  void pause_all() override { mix().Mix_Pause(-1); }
  void resume_all() override { mix().Mix_Resume(-1); }
  void update(double) override {}

  void run_output(bool run) override {
    if (device_ == 0) return;
    if (run) {
      rest_platform_output(false);
      SDL_PauseAudioDevice(device_, 0);
    } else {
      SDL_PauseAudioDevice(device_, 1);
      rest_platform_output(true);
    }
  }

 private:
  // The mixer keeps its device's id to itself; it is the one output device open, as no
  // other system may have the mixer (g_mixer_in_use) and nothing else opens one.
  static SDL_AudioDeviceID mixer_device() {
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
      if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
  }

  SDL_AudioDeviceID device_;
  std::vector<Mix_Chunk*> chunks_;
  // The device's format, fixed while it is open.
  int rate_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
};


}  // namespace

std::unique_ptr<AudioBackend> open_mixer_backend(const SoundFormat& format, std::string& reason) {
  if (g_mixer_in_use.exchange(true)) {
    reason = "the mixer is already in use";
    return nullptr;
  }
  if (const MixerLibrary& lib = mixer_library(); !lib.error.empty()) {
    reason = lib.error;
    g_mixer_in_use = false;
    return nullptr;
  }
  route_sound_library_complaints();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    g_mixer_in_use = false;
    return nullptr;
  }
  mix().Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder library; Ogg is optional
  // The mixer keeps our format and SDL converts for the device as it plays: clips are decoded
  // into it, so made in it they load as a plain copy, at their files' size.
  if (mix().Mix_OpenAudioDevice(format.rate, MIX_DEFAULT_FORMAT, format.channels, 1024, nullptr, 0) != 0) {
    reason = SDL_GetError();
    mix().Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer_in_use = false;
    return nullptr;
  }
  return std::make_unique<MixerBackend>();
}

}  // namespace pf
