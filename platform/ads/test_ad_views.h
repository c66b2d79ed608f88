#pragma once
// What a simulated network puts on the canvas: a full-screen test advertisement with its
// format, a countdown and a close control, and the banner strip. Main thread only.
#include <string>

#include "platform/ads/ad_behaviour.h"
#include "platform/scene/object_ref.h"

namespace pf {
class Scene;
class Label;
class Button;
}  // namespace pf

namespace pf::ads {

// Drawn above every screen (the UI order of both views), so nothing covers an ad.
inline constexpr int kFullScreenAdOrder = 10000;
inline constexpr int kBannerOrder = 9000;

struct FullScreenShowDef {
  AdFormat format = AdFormat::Interstitial;
  std::string unit;
  std::string network;   // shown under the title
  double countdown = 3;  // seconds until the close control works (and a reward is earned)
  double auto_close_after = -1;  // < 0: only the close control or close() ends it
};

class FullScreenShow {
 public:
  FullScreenShow(Scene& scene, ObjectRef parent, FullScreenShowDef def, double now);
  ~FullScreenShow();  // takes the views off the canvas
  FullScreenShow(const FullScreenShow&) = delete;
  FullScreenShow& operator=(const FullScreenShow&) = delete;

  struct Step {
    bool countdown_ended = false;  // in this update
    bool closed = false;           // in this update; the show is over
  };
  Step update(double now);
  // Ends the show at the next update, whatever the countdown says (the viewer backs out).
  void close() { close_requested_ = true; }
  bool countdown_ended() const { return countdown_ended_; }
  AdFormat format() const { return def_.format; }
  ObjectRef root() const { return root_; }

 private:
  void refresh_texts(double now);

  Scene& scene_;
  FullScreenShowDef def_;
  double started_;
  ObjectRef root_;
  Label* countdown_label_ = nullptr;
  Button* close_button_ = nullptr;
  Label* close_label_ = nullptr;
  bool countdown_ended_ = false;
  bool close_requested_ = false;
  int shown_seconds_ = -1;
};

class BannerStrip {
 public:
  BannerStrip(Scene& scene, ObjectRef parent, const std::string& unit, int width, int height, bool top);
  ~BannerStrip();
  BannerStrip(const BannerStrip&) = delete;
  BannerStrip& operator=(const BannerStrip&) = delete;
  void set_visible(bool visible);

 private:
  Scene& scene_;
  ObjectRef root_;
};

}  // namespace pf::ads
