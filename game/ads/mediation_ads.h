#pragma once
// Keeps one rewarded and one interstitial ad of the mediation network loaded, shows them on
// request and reports every show on MediationAdsInfo.MediationAds_Flow. The network posts
// its events to the main thread, so the flags and the board are plain values.
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/mediation_sdk.h"
#include "platform/scene/component.h"

class MediationAds : public pf::Component {
 public:
  // Deployment settings: the app key (9 lowercase hex digits) and the two units (16
  // lowercase letters and digits).
  std::string Android_AppKey = "5c0ffee42";
  std::string RewardedAdUnitId = "r7k2m9q4w1x8z3v6";
  std::string InterstitialAdUnitId = "i4n8t2e6r5s1t9l3";

  pf::ads::MediationAd* RewardedAd = nullptr;
  pf::ads::MediationAd* interstitialAd = nullptr;
  // True from a completed load until the ad starts to display or a load fails.
  bool _isRewardedAdLoaded = false;
  bool _isInterstitialAdLoaded = false;

  // Show when the network says the ad is ready; otherwise nothing (the rewarded case logs).
  void ShowAd();
  void ShowRewardedAd();
  bool IsReady() const { return _isRewardedAdLoaded; }
  bool IsReadyShow() const { return _isInterstitialAdLoaded; }
  void LoadInterstitialAd();
  void CreateRewardedAd(const std::string& RewardedAdUnitId);
  void CreateInterstitialAd();
  // Waits `delay` seconds of game time, then loads the rewarded ad again.
  void RetryLoadRewardedAd(float delay);

  // How many retry routines are still waiting.
  int RetriesWaiting() const;

  void on_start() override;
  void on_update(float frame_seconds) override;
  // Only a retry's wait waits on time.
  bool awaits_time() const override { return RetriesWaiting() > 0; }

 private:
  void SdkInitializationCompletedEvent(const pf::ads::MediationConfig& config);
  void SdkInitializationFailedEvent(const pf::ads::MediationError& error);
  void RewardedOnAdLoadedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void RewardedOnAdLoadFailedEvent(const std::string& adUnitId, const pf::ads::MediationError& error);
  void RewardedOnAdDisplayedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void RewardedOnAdDisplayFailedEvent(const std::string& adUnitId, const pf::ads::MediationError& error,
                                      const pf::ads::MediationAdInfo& adInfo);
  void RewardedOnAdRewardedEvent(const std::string& adUnitId, const pf::ads::MediationReward& reward,
                                 const pf::ads::MediationAdInfo& adInfo);
  void RewardedOnAdClosedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void RewardedOnAdClickedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void RewardedOnAdInfoChangedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void InterstitialOnAdLoadedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void InterstitialOnAdLoadFailedEvent(const std::string& adUnitId, const pf::ads::MediationError& error);
  void InterstitialOnAdDisplayedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void InterstitialOnAdDisplayFailedEvent(const std::string& adUnitId, const pf::ads::MediationError& error,
                                          const pf::ads::MediationAdInfo& adInfo);
  void InterstitialOnAdClickedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void InterstitialOnAdClosedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);
  void InterstitialOnAdInfoChangedEvent(const std::string& adUnitId, const pf::ads::MediationAdInfo& adInfo);

  // One resumable retry: step 0 before its first step, 1 while it waits, -1 when done.
  struct RetryRoutine {
    float delay = 0;
    int step = 0;
    float resume_at = 0;
  };
  void Resume(RetryRoutine& routine);

  pf::ads::MediationSdk* sdk_ = nullptr;
  std::vector<RetryRoutine> retries_;
};
