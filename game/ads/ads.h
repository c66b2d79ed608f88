#pragma once
// Placeholder for the mediation controller's public face until the ad controllers land:
// no controller is ever published, so every caller sees no mediation ad loaded.
#include <string>

class MediationAds {
 public:
  bool _isRewardedAdLoaded = false;
  bool _isInterstitialAdLoaded = false;
  void ShowAd() {}
  void ShowRewardedAd() {}
};

class Ads {
 public:
  inline static MediationAds* MyMediationAds = nullptr;
  inline static std::string Ads_mode;
};
