#pragma once
// Tells the player once, on screen, that progress cannot be saved and why: a small strip
// over everything (ads included) that passes touches through and goes away by itself. While
// saves are off for the whole run (the store fell back to memory, another copy or tab has
// the game, the page cannot keep them) a small mark stays in a corner no screen puts a
// control in; a tap on it shows the strip again.
#include <functional>
#include <string>

#include "platform/core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

namespace app {

inline constexpr const char* kSaveNoticeName = "SaveNotice";

class SaveNotice : public pf::Component {
 public:
  static constexpr float kShownSeconds = 6.0f;
  static constexpr int kOrder = 20000;  // over the test ads
  // The mark's place on the canvas (y up): on the right-hand frame, above the fire button's
  // reach and beside the launch lane, clear of every screen's controls and of the banner.
  static constexpr pf::Vec2 kMarkSize{40, 40};
  static constexpr pf::Vec2 kMarkCentre{616, 320};

  void on_update(float frame_seconds) override;
  // Only while the strip shows, until its time to go.
  bool awaits_time() const override;

  bool showing() const;
  bool told() const { return told_; }
  bool marked() const;

  // Also run when the mark is tapped (the page has its own offer to make).
  std::function<void()> on_mark_tapped;

  // The strip's two lines for a language mode (0 Chinese, else English) and the store's reason.
  static std::string text(int language_mode, const std::string& why);
  // Shows the strip now, where it covers nothing to read or press on the screen shown.
  void Show(const std::string& why);

 private:
  void Mark(const std::string& why);

  pf::ObjectRef strip_;
  pf::ObjectRef mark_;
  std::string off_;  // why saves are off, while they are
  double hide_at_ = 0;
  bool told_ = false;
};

// Adds the notice to the scene, on an object kept across screen changes.
SaveNotice& add_save_notice(pf::Scene& scene);

}  // namespace app
