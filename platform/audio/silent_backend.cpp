// The back end without a device: each voice remembers its sound and lets it run for the
// clip's length of game time, paused stretches excluded.
#include <cmath>
#include <memory>
#include <vector>

#include "audio_backend.h"
#include "clip_length.h"

namespace pf {
namespace {

class SilentBackend final : public AudioBackend {
 public:
  void grow_voices(int count) override {
    if (count > static_cast<int>(voices_.size())) voices_.resize(static_cast<size_t>(count));
  }

  std::unique_ptr<DecodedClip> decode(const std::filesystem::path& file) const override {
    const auto length = file.extension() == ".ogg" ? ogg_vorbis_seconds(file) : wav_seconds(file);
    if (!length) return nullptr;
    auto clip = std::make_unique<DecodedClip>();
    clip->seconds = *length;
    return clip;
  }
  int adopt(std::unique_ptr<DecodedClip> clip) override {
    lengths_.push_back(clip->seconds);
    return static_cast<int>(lengths_.size()) - 1;
  }

  void play(int voice, int clip, float, bool held) override {
    Voice& v = voices_[static_cast<size_t>(voice)];
    v = Voice{true, true, held, lengths_[static_cast<size_t>(clip)], 0};
  }
  void stop(int voice) override { voices_[static_cast<size_t>(voice)].active = false; }
  void set_volume(int, float) override {}
  bool playing(int voice) const override { return voices_[static_cast<size_t>(voice)].active; }
  bool paused(int voice) const override {
    const Voice& v = voices_[static_cast<size_t>(voice)];
    return v.active && v.paused;
  }
  void pause_all() override {
    for (auto& v : voices_) v.paused = true;
    paused_ = true;
  }
  void resume_all() override {
    for (auto& v : voices_) v.paused = false;
    paused_ = false;
  }

  void update(double game_time) override {
    const double dt = std::isnan(last_time_) ? 0.0 : game_time - last_time_;
    for (auto& v : voices_) {
      if (!v.active) continue;
      // A sound started this frame started at this frame's time, and the state at the
      // previous update held for the whole stretch since.
      if (!v.fresh && !paused_at_last_update_) v.elapsed += dt;
      v.fresh = false;
      if (v.elapsed + 1e-9 >= v.length) v.active = false;
    }
    paused_at_last_update_ = paused_;
    last_time_ = game_time;
  }

 private:
  struct Voice {
    bool active = false;
    bool fresh = false;
    bool paused = false;
    double length = 0;
    double elapsed = 0;
  };
  std::vector<Voice> voices_;
  std::vector<double> lengths_;
  bool paused_ = false;
  bool paused_at_last_update_ = false;
  double last_time_ = std::nan("");
};

}  // namespace

std::unique_ptr<AudioBackend> make_silent_backend() { return std::make_unique<SilentBackend>(); }

}  // namespace pf
