#pragma once
// The long-lived ad objects over the simulated networks in a headless runtime of a fresh
// game session.
#include <functional>

#include "game/ads/ad_objects.h"
#include "game/ads/ads.h"
#include "game/ads/app_open_ad_manager.h"
#include "game/ads/direct_ads_controller.h"
#include "game/ads/direct_open_ad_controller.h"
#include "game/ads/mediation_ads.h"
#include "game/data/game_session.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "support/game_boards.h"

namespace cptest {

class AdsTest : public GameTest {
 protected:
  static pf::ads::AdBehaviour Behaviour(pf::ads::AdProfile profile = pf::ads::AdProfile::Fill) {
    return pf::ads::behaviour_for(profile, 7, true);
  }
  // Builds the ad objects; `tune` may change the controllers' settings before they start.
  void Build(AdObjectsSetup setup = {.behaviour = Behaviour()},
             const std::function<void(DirectAdsController&)>& tune = {}) {
    ads_ = AddAdObjects(engine(), setup);
    if (tune) tune(Direct());
  }
  pf::Object& AdsObject() { return *ads_.get(); }
  pf::ads::DirectSdk& DirectNet() { return *AdsObject().get<pf::ads::DirectSdk>(); }
  pf::ads::MediationSdk& MediationNet() { return *AdsObject().get<pf::ads::MediationSdk>(); }
  DirectAdsController& Direct() { return *AdsObject().get<DirectAdsController>(); }
  DirectOpenAdController& Foreground() { return *AdsObject().get<DirectOpenAdController>(); }
  AppOpenAdManager& AppOpen() { return AppOpenAdManager::Instance(engine()); }

  // Frames until `done` holds (checked after each frame); false after `seconds` of game time.
  bool RunUntil(const std::function<bool()>& done, float seconds = 30) {
    const double until = engine().clock.time + seconds;
    while (engine().clock.time < until) {
      step_frames(1);
      if (done()) return true;
    }
    return false;
  }
  // The direct network's ads are loaded once the interstitial reports "Yes".
  void LoadDirect() {
    ASSERT_TRUE(RunUntil([this] {
      return session().DirectAdsInfo.IsAdInterstitial == "Yes" &&
             session().DirectAdsInfo.IsVideoLoaded == "Yes";
    }));
  }

 private:
  pf::ObjectRef ads_;
};

}  // namespace cptest
