#pragma once
// What AudioSystem needs from a sound output. Voices are indices from 0; the system only
// passes voices below the count it asked for.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/audio/audio.h"

namespace pf {

// A clip decoded but not yet the back end's; dropping it frees it.
class DecodedClip {
 public:
  virtual ~DecodedClip() = default;
  double seconds = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Makes voices 0 .. count-1 usable; never shrinks.
  virtual void grow_voices(int count) = 0;
  // Decodes a clip file; nullptr if it cannot. Any thread may call it while the back end
  // lives, alongside the main thread's calls: it reads nothing the back end keeps.
  virtual std::unique_ptr<DecodedClip> decode(const std::filesystem::path& file) const = 0;
  // Takes a clip this back end decoded; returns its handle (>= 0).
  virtual int adopt(std::unique_ptr<DecodedClip> clip) = 0;
  // Decodes and adopts a clip file; returns a handle >= 0 and its length, or -1.
  int load(const std::filesystem::path& file, double& seconds) {
    auto clip = decode(file);
    if (!clip) return -1;
    seconds = clip->seconds;
    return adopt(std::move(clip));
  }
  // Starts the clip on the voice, cutting what it played; `held` starts it paused.
  virtual void play(int voice, int clip, float volume, bool held) = 0;
  virtual void stop(int voice) = 0;
  virtual void set_volume(int voice, float volume) = 0;
  // Has a sound, playing or paused.
  virtual bool playing(int voice) const = 0;
  virtual bool paused(int voice) const = 0;
  virtual void pause_all() = 0;
  virtual void resume_all() = 0;
  virtual void update(double game_time) = 0;
  // Lets the sound output run, or rests it: nothing is mixed and no callback runs while it
  // rests, and a sound started meanwhile starts from its first sample once it runs again.
  virtual void run_output(bool run) { (void)run; }
};

std::unique_ptr<AudioBackend> make_silent_backend();
// nullptr, with the reason, if no device opens.
std::unique_ptr<AudioBackend> open_mixer_backend(const SoundFormat& format, std::string& reason);

}  // namespace pf
