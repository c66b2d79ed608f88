// SDL2_mixer: one mixer channel per voice, every clip decoded once into a chunk. The
// library is opened with the first device, not linked: with its decoders it is megabytes
// of code that a silent (headless) run would map and never call.
#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_backend.h"
#include "platform/core/log.h"

namespace pf {
namespace {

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

const MixerLibrary& mixer_library() {
  static MixerLibrary lib;
  static std::once_flag once;
  std::call_once(once, [] {
#ifdef __EMSCRIPTEN__
    // Linked in: the table points at the functions themselves.
#define PF_MIXER_LINKED(name) lib.name = &::name;
    PF_MIXER_FUNCTIONS(PF_MIXER_LINKED)
#undef PF_MIXER_LINKED
#else
    void* handle = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      lib.error = why ? why : "libSDL2_mixer-2.0.so.0 could not be opened";
      return;
    }
#define PF_MIXER_LOOKUP(name)                                                         \
  lib.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));               \
  if (!lib.name && lib.error.empty()) lib.error = std::string("SDL_mixer lacks ") + #name;
    PF_MIXER_FUNCTIONS(PF_MIXER_LOOKUP)
#undef PF_MIXER_LOOKUP
#endif
  });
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
  MixerBackend() { mix().Mix_QuerySpec(&rate_, &format_, &channels_); }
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

 private:
  std::vector<Mix_Chunk*> chunks_;
  // The device's format, fixed while it is open.
  int rate_ = 0;
  Uint16 format_ = 0;
  int channels_ = 0;
};

#ifndef __EMSCRIPTEN__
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
#endif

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
#ifndef __EMSCRIPTEN__
  route_sound_library_complaints();
#endif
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
