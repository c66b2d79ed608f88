#pragma once
// A component that plays sounds for its object: one clip at a time, loaded by resource
// path when it plays. Finds the audio system through the object's engine; without one it
// stays silent.
#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace pf {

class AudioSystem;

// How a source's volume falls with its distance from the listener (AudioSystem::listener).
// Linear: full at the listener, silent at falloff_range() and beyond.
enum class DistanceFalloff { None, Linear };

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
  void set_falloff(DistanceFalloff falloff);
  DistanceFalloff falloff() const { return falloff_; }
  void set_falloff_range(float range);
  float falloff_range() const { return falloff_range_; }
  // What the voice plays at: the volume times the falloff at the object's position now.
  // Taken when a sound starts and when a setting changes; sounds here are short.
  float effective_volume() const;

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
  DistanceFalloff falloff_ = DistanceFalloff::None;
  float falloff_range_ = 1000;
};

}  // namespace pf
