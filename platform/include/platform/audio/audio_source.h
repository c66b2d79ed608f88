#pragma once
// A component that plays sounds for its object: one clip at a time, loaded by resource
// path when it plays. Finds the audio system through the object's engine; without one it
// stays silent.
#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace pf {

class AudioSystem;

// How volume would fall off with distance. Stored for the game's settings; sound here is
// not positional, so it changes nothing audible.
enum class AudioRolloff { Logarithmic, Linear };

class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  void on_created() override;
  // The sound stops with its object.
  void on_destroyed() override;

  // Sets the clip to play next (a resource path such as "Sounds/PinBallGame/mar1"); a
  // new clip cuts off the sound that is playing.
  void set_clip(std::string clip);
  const std::string& clip() const { return clip_; }
  // Plays the clip from its start, cutting this source's own sound. A missing clip leaves
  // the source silent.
  void play();
  // set_clip then play.
  void play_clip(std::string clip);
  void stop();
  bool is_playing() const;

  void set_volume(float volume);
  float volume() const { return volume_; }
  void set_rolloff(AudioRolloff rolloff) { rolloff_ = rolloff; }
  AudioRolloff rolloff() const { return rolloff_; }

  // The audio system's voice this source plays on; -1 before creation or without audio.
  int voice() const { return voice_; }

 private:
  bool ensure_voice();
  void release_voice();

  AudioSystem* audio_ = nullptr;
  int voice_ = -1;
  bool destroyed_ = false;
  std::string clip_;
  float volume_ = 1;
  AudioRolloff rolloff_ = AudioRolloff::Logarithmic;
};

}  // namespace pf
