#include "game/screens/rewarded_choice.h"

#include "game/ads/ads.h"
#include "game/ads/mediation_ads.h"
#include "game/data/g_data.h"

bool MediationRewardedLoaded() { return Ads::MyMediationAds && Ads::MyMediationAds->_isRewardedAdLoaded; }

RewardedSource ShowRewardedOnTurn(int32_t& turn) {
  const bool mediation = MediationRewardedLoaded();
  const bool direct = DirectAdsInfo::IsVideoLoaded == "Yes";
  if (mediation && direct) {
    if (turn != 0) {
      DirectAdsInfo::IsVideoLoaded = "Show";
      turn = 0;
      return RewardedSource::Direct;
    }
    Ads::MyMediationAds->ShowRewardedAd();
    turn = 1;
    return RewardedSource::Mediation;
  }
  if (mediation) {
    Ads::MyMediationAds->ShowRewardedAd();
    return RewardedSource::Mediation;
  }
  if (direct) {
    DirectAdsInfo::IsVideoLoaded = "Show";
    return RewardedSource::Direct;
  }
  return RewardedSource::None;
}
