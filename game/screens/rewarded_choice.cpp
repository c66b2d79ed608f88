/*
 * Reads both networks' readiness from the session and starts at most one video: mediation through
 * a method call, the direct network by writing a request into its session status.
 */
#include "game/screens/rewarded_choice.h"

#include "game/ads/ads.h"
#include "game/ads/mediation_ads.h"
#include "game/data/game_session.h"
#include "game/data/status_names.h"

bool MediationRewardedLoaded(pf::Engine& engine) {
  const MediationAds* mediation = Session(engine).Ads.MyMediationAds;
  return mediation && mediation->_isRewardedAdLoaded;
}

RewardedSource ShowRewardedOnTurn(pf::Engine& engine, int32_t& turn) {
  // True also means MyMediationAds is non-null, which both ShowRewardedAd calls below rely on.
  const bool mediation = MediationRewardedLoaded(engine);
  const bool direct = Session(engine).DirectAdsInfo.IsVideoLoaded == AdStatus::Yes;
  if (mediation && direct) {
    if (turn != 0) {
      Session(engine).DirectAdsInfo.IsVideoLoaded = AdStatus::Show;
      turn = 0;
      return RewardedSource::Direct;
    }
    Session(engine).Ads.MyMediationAds->ShowRewardedAd();
    turn = 1;
    return RewardedSource::Mediation;
  }
  if (mediation) {
    Session(engine).Ads.MyMediationAds->ShowRewardedAd();
    return RewardedSource::Mediation;
  }
  if (direct) {
    // The request replaces Yes, so until that status is set again a further call finds no direct
    // video ready.
    Session(engine).DirectAdsInfo.IsVideoLoaded = AdStatus::Show;
    return RewardedSource::Direct;
  }
  return RewardedSource::None;
}
