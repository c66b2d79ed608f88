#pragma once
// Tells the player once, on screen, that progress cannot be saved and why: a small strip
// over everything (ads included) that passes touches through and goes away by itself.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

namespace app {

inline constexpr const char* kSaveNoticeName = "SaveNotice";

class SaveNotice : public pf::Component {
 public:
  static constexpr float kShownSeconds = 6.0f;
  static constexpr int kOrder = 20000;  // over the test ads

  void on_update(float frame_seconds) override;

  bool showing() const;
  bool told() const { return told_; }

  // The strip's two lines for a language mode (0 Chinese, else English) and the store's reason.
  static std::string text(int language_mode, const std::string& why);
  // Shows the strip now, where it covers nothing to read or press on the screen shown.
  void Show(const std::string& why);

 private:

  pf::ObjectRef strip_;
  double hide_at_ = 0;
  bool told_ = false;
};

// Adds the notice to the scene, on an object kept across screen changes.
SaveNotice& add_save_notice(pf::Scene& scene);

}  // namespace app
