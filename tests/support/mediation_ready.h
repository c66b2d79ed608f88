#pragma once
// A mediation controller published on Ads.MyMediationAds of the run's session with its ready flags set by the
// test, on a hidden object so it never starts its network. Unpublished when it goes.
#include "game/ads/ads.h"
#include "game/ads/mediation_ads.h"
#include "game/data/game_session.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace cptest {

class MediationReady {
 public:
  explicit MediationReady(pf::Scene& scene) {
    pf::Object& holder = *scene.create("TestMediation").get();
    holder.set_keeps_across_screens(true);
    holder.set_shown(false);
    ads_ = &holder.add<MediationAds>();
    session_ = &Session(holder.engine());
    session_->Ads.MyMediationAds = ads_;
  }
  ~MediationReady() { session_->Ads.MyMediationAds = nullptr; }
  MediationReady(const MediationReady&) = delete;
  MediationReady& operator=(const MediationReady&) = delete;

  void set(bool rewarded, bool interstitial) {
    ads_->_isRewardedAdLoaded = rewarded;
    ads_->_isInterstitialAdLoaded = interstitial;
  }

 private:
  MediationAds* ads_;
  GameSession* session_;
};

}  // namespace cptest
