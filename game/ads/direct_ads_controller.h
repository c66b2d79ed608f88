#pragma once
// The direct ad network's banner, interstitial, rewarded video and rewarded interstitial.
// Screens meet it only on DirectAdsInfo: it carries out their commands in its next frame,
// clears them, and writes readiness and results back.
#include <memory>
#include <optional>
#include <string>

#include "game/ads/main_thread_handover.h"
#include "platform/ads/direct_sdk.h"
#include "platform/scene/component.h"

class DirectAdsController : public pf::Component {
 public:
  // The network's published test units, loaded instead of the settings in test mode.
  static constexpr const char* kTestBannerUnit = "direct-test/banner-0001";
  static constexpr const char* kTestInterstitialUnit = "direct-test/interstitial-0002";
  static constexpr const char* kTestRewardedUnit = "direct-test/rewarded-0003";
  static constexpr const char* kTestRewardedInterstitialUnit = "direct-test/rewarded-interstitial-0004";

  std::shared_ptr<pf::ads::BannerView> bannerView;
  std::shared_ptr<pf::ads::DirectAd> interstitialAd;
  std::shared_ptr<pf::ads::DirectAd> rewardedAd;
  std::shared_ptr<pf::ads::DirectAd> rewardedInterstitialAd;

  // Deployment settings.
  bool IsTestMode = false;
  std::string Android_ID;
  std::string Ios_ID;
  std::string androidInterstitial;
  std::string iosInterstitial;
  std::string androidBanner;
  std::string iosBanner;
  std::string androidRewardedVideo;
  std::string iosRewardedVideo;
  std::string android_OpenAds;  // handed to the app-open manager as stored
  std::string ios_OpenAds;
  std::string Rew_androidInterstitial;
  std::string Rew_iosInterstitial;

  void ShowRewardedInterstitialAd();
  bool ShowInterstitial();
  void CheckInterstitialLoaded();
  void ShowRewardBasedVideo();
  void CheckRewardBasedVideo();
  void RequestBanner();
  void ShowBanner();
  void HideBanner();
  void DestoryBanner();
  void RequestInterstitial();
  void RequestRewardedAd();
  void Request_Rewarded_Interstitial();
  static pf::ads::AdRequest CreateAdRequest();

  void on_created() override;
  void on_start() override;
  void on_update(float frame_seconds) override;
  // Acts on the commands others leave.
  bool awaits_time() const override { return false; }
  void on_destroyed() override;

 private:
  void HandleInitCompleteAction(const pf::ads::InitStatus& initstatus);
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const pf::ads::DirectError& error);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleAdFailedToPresent(const pf::ads::DirectError& args);
  void HandleAdDidOpened();
  void HandleAdDidClosed();
  void HandlePaidEvent(const pf::ads::AdValue& adValue);
  void userEarnedRewardCallback(const pf::ads::DirectReward& reward);
  void RewardedVideoEarned(const pf::ads::DirectReward& reward);

  pf::ads::DirectSdk* sdk_ = nullptr;
  std::unique_ptr<MainThreadHandover> handover_;
};
