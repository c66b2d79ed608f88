/*
 * Lets a scene object play one clip at a time through a voice borrowed from the engine's audio
 * system. The voice is taken on creation, or by a later play() if there was no audio system then,
 * and is given back on destruction. Volume and distance falloff are combined into one value, sent
 * to the voice when it opens, at each play and when a setting changes.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

namespace pf {

AudioSource::~AudioSource() { release_voice(); }

void AudioSource::on_created() { ensure_voice(); }

void AudioSource::on_destroyed() {
  release_voice();
  destroyed_ = true;
}

bool AudioSource::ensure_voice() {
  if (voice_ >= 0) return true;
  // A source whose object is going stays silent; it must not take a voice back.
  if (destroyed_) return false;
  audio_ = object().engine().audio;
  if (!audio_) return false;
  voice_ = audio_->open_voice();
  audio_->set_volume(voice_, effective_volume());
  return true;
}

void AudioSource::release_voice() {
  if (audio_ && voice_ >= 0) audio_->close_voice(voice_);
  // Clearing both fields makes a second release harmless: the destructor runs this again after
  // on_destroyed().
  audio_ = nullptr;
  voice_ = -1;
}

void AudioSource::set_clip(std::string clip) {
  clip_ = std::move(clip);
  stop();
}

void AudioSource::play() {
  if (clip_.empty()) {
    stop();
    return;
  }
  if (!ensure_voice()) return;
  audio_->set_volume(voice_, effective_volume());
  audio_->play(voice_, clip_);
}

void AudioSource::play_clip(std::string clip) {
  set_clip(std::move(clip));
  play();
}

void AudioSource::stop() {
  if (audio_ && voice_ >= 0) audio_->stop(voice_);
}

bool AudioSource::is_playing() const { return audio_ && voice_ >= 0 && audio_->playing(voice_); }

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (audio_ && voice_ >= 0) audio_->set_volume(voice_, effective_volume());
}

void AudioSource::set_falloff(DistanceFalloff falloff) {
  falloff_ = falloff;
  set_volume(volume_);
}

void AudioSource::set_falloff_range(float range) {
  // The lower bound keeps effective_volume() from dividing by zero.
  falloff_range_ = std::max(range, 1.0f);
  set_volume(volume_);
}

float AudioSource::effective_volume() const {
  if (falloff_ == DistanceFalloff::None || !audio_) return volume_;
  const Vec3 d = object().position() - audio_->listener();
  const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Fades linearly: volume 0.8 with range 400 gives 0.6 at distance 100, and silence from 400 on.
  return volume_ * std::clamp(1.0f - distance / falloff_range_, 0.0f, 1.0f);
}

}  // namespace pf
