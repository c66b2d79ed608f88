// SDL2_mixer: one mixer channel per voice, every clip decoded once into a chunk.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "audio_backend.h"

namespace pf {
namespace {

// SDL_mixer's channels are process-wide: two systems on it would fight over them.
std::atomic<bool> g_mixer_in_use{false};

int mixer_volume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

// A chunk in the device's format; loading one touches no channel, so it may run on a worker
// while the main thread plays others.
class DecodedChunk final : public DecodedClip {
 public:
  explicit DecodedChunk(Mix_Chunk* c) : chunk(c) {}
  ~DecodedChunk() override {
    if (chunk) Mix_FreeChunk(chunk);
  }
  DecodedChunk(const DecodedChunk&) = delete;
  DecodedChunk& operator=(const DecodedChunk&) = delete;
  Mix_Chunk* chunk;
};

class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() { Mix_QuerySpec(&rate_, &format_, &channels_); }
  ~MixerBackend() override {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer_in_use = false;
  }

  void grow_voices(int count) override {
    if (count > Mix_AllocateChannels(-1)) Mix_AllocateChannels(count);
  }

  std::unique_ptr<DecodedClip> decode(const std::filesystem::path& file) const override {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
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
    Mix_HaltChannel(voice);
    Mix_Chunk* chunk = chunks_[static_cast<size_t>(clip)];
    if (!held) {
      Mix_Volume(voice, mixer_volume(volume));
      Mix_PlayChannel(voice, chunk, 0);
      return;
    }
    // Mix_Pause(-1) does not reach channels started later, so this one is paused right
    // after it starts, at volume 0 so the few samples mixed in between stay silent.
    Mix_Volume(voice, 0);
    if (Mix_PlayChannel(voice, chunk, 0) >= 0) Mix_Pause(voice);
    Mix_Volume(voice, mixer_volume(volume));
  }

  void stop(int voice) override { Mix_HaltChannel(voice); }
  void set_volume(int voice, float volume) override { Mix_Volume(voice, mixer_volume(volume)); }
  bool playing(int voice) const override { return Mix_Playing(voice) != 0; }
  bool paused(int voice) const override { return Mix_Playing(voice) != 0 && Mix_Paused(voice) != 0; }
  void pause_all() override { Mix_Pause(-1); }
  void resume_all() override { Mix_Resume(-1); }
  void update(double) override {}

 private:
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
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    g_mixer_in_use = false;
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder library; Ogg is optional
  // The mixer keeps our format and SDL converts for the device as it plays: clips are decoded
  // into it, so made in it they load as a plain copy, at their files' size.
  if (Mix_OpenAudioDevice(format.rate, MIX_DEFAULT_FORMAT, format.channels, 1024, nullptr, 0) != 0) {
    reason = Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_mixer_in_use = false;
    return nullptr;
  }
  return std::make_unique<MixerBackend>();
}

}  // namespace pf
