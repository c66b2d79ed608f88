#pragma once
// The whole app headless, as the front ends start it (templates, long-lived objects, saved
// progress, the lobby), in a fresh data folder; input goes in as a person's would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ads/ad_objects.h"
#include "game_setup.h"
#include "options.h"
#include "platform/core/log.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/runtime/headless.h"
#include "platform/scene/scene.h"
#include "platform/scene/object.h"
#include "platform/ui/ui_system.h"
#include "support/game_boards.h"
#include "support/temp_dir.h"

namespace cptest {

class HeadlessApp {
 public:
  HeadlessApp(const std::string& lang, const std::string& ads) {
    pf::set_log_to_stderr(false);
    pf::RuntimeOptions r;
    r.data_dir = dir_.path();
    r.language_override = lang;
    rt_ = std::make_unique<pf::HeadlessRuntime>(r);
    app::Options o;
    o.lang = lang;
    o.ads = ads;
    app::register_templates(*rt_);
    app::start_game(*rt_, o, /*self_closing_ads=*/true);
    // Through the start-up screen (and its opening ad, if one shows) to the lobby.
    const double end = rt_->engine().clock.time + 30;
    while (!(Shown("BTN_QUIT") && !AdShowing()) && rt_->engine().clock.time < end) rt_->step_frames(1);
    EXPECT_TRUE(Shown("BTN_QUIT")) << "the lobby did not come";
  }
  ~HeadlessApp() { rt_.reset(); }
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  pf::HeadlessRuntime& rt() { return *rt_; }
  // A full-screen advertisement of either network is on screen.
  bool AdShowing() {
    const pf::Object* nets = rt_->scene().find(kAdObjectsName);
    return nets && (nets->get<pf::ads::MediationSdk>()->showing() || nets->get<pf::ads::DirectSdk>()->showing());
  }
  // Whether the named control is shown.
  bool Shown(const std::string& name) {
    pf::Object* o = rt_->ui().find_control(name);
    return o && o->shown();
  }
  // Press and release over the shown control, then two frames.
  void Click(const std::string& name) {
    pf::Object* o = rt_->ui().find_control(name);
    ASSERT_TRUE(o && o->shown()) << name;
    const pf::Vec2 at = rt_->ui().control_center(*o);
    rt_->post_pointer({pf::PointerAction::Move, at});
    rt_->post_pointer({pf::PointerAction::Down, at});
    rt_->post_pointer({pf::PointerAction::Up, at});
    rt_->step_frames(2);
  }

 private:
  TempDir dir_{"cp-app"};
  std::unique_ptr<pf::HeadlessRuntime> rt_;
};

}  // namespace cptest
