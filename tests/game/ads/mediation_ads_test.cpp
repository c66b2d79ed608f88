#include <gtest/gtest.h>

#include "game/ads/ads_fixture.h"
#include "game/data/game_session.h"

namespace cptest {
namespace {

using pf::ads::AdFormat;
using pf::ads::AdProfile;

class MediationAdsTest : public AdsTest {
 protected:
  // Dereferences the session's pointer unchecked, so call it only after Build and at least one
  // frame.
  MediationAds& Med() { return *Session(engine()).Ads.MyMediationAds; }
  // The pointer is tested first because the condition may run before the controller is published.
  void BuildLoaded() {
    Build();
    ASSERT_TRUE(RunUntil([this] {
      return Session(engine()).Ads.MyMediationAds &&
             Session(engine()).Ads.MyMediationAds->_isRewardedAdLoaded &&
             Session(engine()).Ads.MyMediationAds->_isInterstitialAdLoaded;
    }));
  }
  // Starts with the text standing at the call and adds an entry when a frame ends on a different
  // one. Repeats therefore collapse, and a text set and replaced within a single frame goes
  // unseen.
  std::vector<std::string> WatchFlow(float seconds) {
    std::vector<std::string> seen{Session(engine()).MediationAdsInfo.MediationAds_Flow};
    const double until = engine().clock.time + seconds;
    while (engine().clock.time < until) {
      step_frames(1);
      if (Session(engine()).MediationAdsInfo.MediationAds_Flow != seen.back())
        seen.push_back(Session(engine()).MediationAdsInfo.MediationAds_Flow);
    }
    return seen;
  }
};

TEST_F(MediationAdsTest, TheHolderPublishesTheControllerWhenItStarts) {
  Build();
  EXPECT_EQ(Session(engine()).Ads.MyMediationAds, nullptr);
  step_frames(1);
  ASSERT_NE(Session(engine()).Ads.MyMediationAds, nullptr);
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "nothing");
  ASSERT_TRUE(RunUntil([this] {
    return Session(engine()).Ads.MyMediationAds->IsReady() &&
           Session(engine()).Ads.MyMediationAds->IsReadyShow();
  }));
  EXPECT_TRUE(log().contains("Ad Quality is enabled"));
  EXPECT_TRUE(log().contains("獎勵式廣告狀態:True"));
  EXPECT_TRUE(log().contains("插頁式廣告狀態:True"));
  // Loading both ads is not reported in the flow text; showing them is.
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "nothing");
}

TEST_F(MediationAdsTest, InterstitialReportsShowingThenClosedAndLoadsTheNext) {
  BuildLoaded();
  Med().ShowAd();
  const auto seen = WatchFlow(8);
  // The leading "nothing" shows that ShowAd itself reports nothing: the text changes in a later
  // frame.
  EXPECT_EQ(seen, (std::vector<std::string>{"nothing", "Interstitial_ShowIng", "Interstitial_ShowOk"}));
  EXPECT_TRUE(Med()._isInterstitialAdLoaded);  // the next one
  EXPECT_TRUE(log().contains("插頁式廣告已關閉"));
}

TEST_F(MediationAdsTest, DisplayFailuresReportErrorsAndReloadAtOnce) {
  BuildLoaded();
  MediationNet().fail_next_show(AdFormat::Interstitial);
  MediationNet().fail_next_show(AdFormat::Rewarded);
  Med().ShowAd();
  // Each failure is read before the next show, since both write the same flow text.
  step_frames(1);
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "Interstitial_ShowError");
  EXPECT_TRUE(log().contains("插頁式廣告顯示失敗. 錯誤碼: -23, 錯誤訊息: display failure asked for"));
  Med().ShowRewardedAd();
  step_frames(1);
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "Rewarded_ShowError");
  EXPECT_TRUE(log().contains("獎勵式廣告顯示失敗. 錯誤碼: -23, 錯誤訊息: display failure asked for"));
  // Three seconds is less than the five-second retry wait, so these reloads cannot have come
  // through a retry.
  ASSERT_TRUE(RunUntil([&] { return Med()._isInterstitialAdLoaded && Med()._isRewardedAdLoaded; }, 3));
}

TEST_F(MediationAdsTest, RewardThenCloseKeepsShowOkAndTheRewardAsksForTheNextAd) {
  BuildLoaded();
  Med().ShowRewardedAd();
  step_frames(1);
  EXPECT_FALSE(Med()._isRewardedAdLoaded);
  ASSERT_TRUE(RunUntil(
      [this] { return Session(engine()).MediationAdsInfo.MediationAds_Flow == "Rewarded_ShowOk"; }, 8));
  EXPECT_TRUE(MediationNet().showing());  // the ad is still up, the next load is already asked for
  // One request from the start-up load and one made by the reward.
  EXPECT_EQ(log().count("mediation network: load requested: Rewarded video r7k2m9q4w1x8z3v6"), 2);
  ASSERT_TRUE(RunUntil([this] { return !MediationNet().showing(); }, 3));
  step_frames(1);
  EXPECT_TRUE(log().contains("獎勵式廣告已關閉"));
  // Closing after the reward leaves the flow text as the reward set it.
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "Rewarded_ShowOk");
}

TEST_F(MediationAdsTest, ARewardedAdClosedBeforeTheRewardLeavesNoAdForTheRun) {
  BuildLoaded();
  Med().ShowRewardedAd();
  step_frames(2);
  ASSERT_TRUE(MediationNet().finish_show());  // the viewer backs out
  // Long enough for several five-second retries, so the single load request below means none was
  // scheduled.
  step_seconds(20);
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "nothing");
  EXPECT_FALSE(Med()._isRewardedAdLoaded);
  EXPECT_EQ(log().count("mediation network: load requested: Rewarded video r7k2m9q4w1x8z3v6"), 1);
}

TEST_F(MediationAdsTest, ALaterReportReplacesAnUnconsumedOne) {
  BuildLoaded();
  // Plays the part of an earlier report that nobody has read yet.
  Session(engine()).MediationAdsInfo.MediationAds_Flow = "Rewarded_ShowOk";
  Med().ShowAd();
  step_frames(1);
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "Interstitial_ShowIng");
}

TEST_F(MediationAdsTest, RewardedLoadFailuresRetryEveryFiveSecondsWithoutLimit) {
  Build({.behaviour = Behaviour(AdProfile::None)});
  ASSERT_TRUE(RunUntil([this] { return log().contains("將在 5 秒後透過協程重試..."); }));
  const double failed_at = engine().clock.time;
  EXPECT_TRUE(log().contains("獎勵式廣告載入失敗. 錯誤碼: 204, 錯誤訊息: no fill"));
  EXPECT_EQ(Session(engine()).Ads.MyMediationAds->RetriesWaiting(), 1);
  ASSERT_TRUE(RunUntil([this] { return log().contains("協程等待結束，開始重試載入廣告。"); }));
  EXPECT_GE(engine().clock.time - failed_at, 5.0);
  // The wait can end only on a frame, hence the slack of two frames above five seconds.
  EXPECT_LT(engine().clock.time - failed_at, 5.0 + 2 * pf::HeadlessRuntime::kFrameSeconds);
  step_seconds(30);
  // One routine per failure, one after the other; the interstitial is never tried again.
  EXPECT_GE(log().count("將在 5 秒後透過協程重試..."), 6);
  // Each failure schedules exactly one wait, so the two counts move together. With about 35
  // seconds in all, six waits still fit if a cycle takes up to 7 seconds, load time included.
  EXPECT_EQ(log().count("將在 5 秒後透過協程重試..."), log().count("獎勵式廣告載入失敗. 錯誤碼: 204, 錯誤訊息: no fill"));
  // Zero is also right here: the sample may fall while a load is under way and no wait is pending.
  EXPECT_LE(Session(engine()).Ads.MyMediationAds->RetriesWaiting(), 1);
  EXPECT_EQ(log().count("插頁式廣告載入失敗！"), 1);
  EXPECT_EQ(log().count("mediation network: load requested: Interstitial i4n8t2e6r5s1t9l3"), 1);
}

TEST_F(MediationAdsTest, ARetryThatLoadsEndsTheRetries) {
  Build();
  // Armed before the first frame, so it hits the start-up load; the ten seconds then cover the
  // five-second wait and the second load.
  MediationNet().fail_next_load(AdFormat::Rewarded);
  ASSERT_TRUE(RunUntil(
      [this] {
        return Session(engine()).Ads.MyMediationAds &&
               Session(engine()).Ads.MyMediationAds->_isRewardedAdLoaded;
      },
      10));
  EXPECT_EQ(log().count("將在 5 秒後透過協程重試..."), 1);
  EXPECT_EQ(log().count("協程等待結束，開始重試載入廣告。"), 1);
  EXPECT_EQ(Session(engine()).Ads.MyMediationAds->RetriesWaiting(), 0);
}

TEST_F(MediationAdsTest, InitialisationFailureLeavesBothFlagsFalseForTheRun) {
  Build({.behaviour = Behaviour(AdProfile::Offline)});
  step_seconds(20);
  ASSERT_NE(Session(engine()).Ads.MyMediationAds, nullptr);
  EXPECT_TRUE(log().contains("聚合廣告 SDK 初始化失敗"));
  EXPECT_TRUE(log().contains("the network cannot be reached"));
  EXPECT_FALSE(Med()._isRewardedAdLoaded);
  EXPECT_FALSE(Med()._isInterstitialAdLoaded);
  // With nothing loaded, neither show call may touch the flow text.
  Med().ShowAd();
  Med().ShowRewardedAd();
  step_frames(1);
  EXPECT_TRUE(log().contains("獎勵式廣告 Is Not Ready!!"));
  EXPECT_EQ(Session(engine()).MediationAdsInfo.MediationAds_Flow, "nothing");
  EXPECT_FALSE(log().contains_substring("mediation network: load requested"));
}

}  // namespace
}  // namespace cptest
