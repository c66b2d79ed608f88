#pragma once
// The start-up screen on a headless runtime: the long-lived ad objects (when a test asks for
// them) before the first screen, as the app makes them, and a small lobby under the lobby's
// path so the hand-over has somewhere to go.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/ads/ad_objects.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/screens/loading.h"
#include "game/screens/loading_screen.h"
#include "game/screens/screen_change.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/scene/templates.h"
#include "support/game_boards.h"

namespace cptest {

class LoadingTest : public GameTest {
 protected:
  void RegisterScreens(bool with_lobby = true) {
    AddLoadingTemplate(rt().templates());
    if (with_lobby) rt().templates().add(std::string(kLobbyTemplate), [](pf::Engine&, pf::Object&) {});
  }
  void AddAds(AdObjectsSetup setup) { ads_ = AddAdObjects(engine(), setup); }
  pf::ads::DirectSdk& Direct() { return *ads_->get<pf::ads::DirectSdk>(); }
  pf::ads::MediationSdk& Mediation() { return *ads_->get<pf::ads::MediationSdk>(); }

  // Builds the start-up screen; its hooks run in the next frame.
  void StartLoading() { start_ = engine().spawn(kLoadingTemplate); }
  // The component, or nullptr once the screen is gone.
  Loading* Start() { return start_ ? start_->get<Loading>() : nullptr; }
  bool LobbyUp() { return find("MyLobby") != nullptr; }

  // Steps whole frames until `done` holds (checked after each), at most `seconds` of game
  // time; true if it came.
  template <class Done>
  bool StepUntil(Done&& done, float seconds) {
    const double until = engine().clock.time + seconds;
    while (engine().clock.time < until) {
      step_frames(1);
      if (done()) return true;
    }
    return false;
  }

  // The time the next headless frame will have, as the components read it.
  float NextFrameTime() {
    return static_cast<float>(engine().clock.time + static_cast<double>(pf::HeadlessRuntime::kFrameSeconds));
  }

  pf::ObjectRef ads_;
  pf::ObjectRef start_;
};

}  // namespace cptest
