/*
 * Follows the app open ad through loading, aging, showing and failing, and through the return to
 * the foreground that triggers it. Progress is read from IsShowIngAd(): 1 when a show is
 * requested, 2 while the ad is up, 3 after it closes, 4 when it fails to open, 99 when there was
 * nothing usable to show and 999 after a failed load. Frames drive the simulated network, while an
 * ad's age comes from a separate clock that the fixture sets. The foreground tests also watch the
 * banner command on the session's board.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "game/ads/ads_fixture.h"
#include "game/data/game_session.h"
#include "platform/device/device.h"

namespace cptest {
namespace {

using namespace std::chrono_literals;
using pf::ads::AdFormat;
using pf::ads::AdProfile;

class AppOpenAds : public AdsTest {
 protected:
  AppOpenAds() {
    // The lambda reads utc_ on every call, so a change to the field takes effect at once. It is
    // installed before Build so that the load and the later age check go by the same clock.
    AppOpen().SetClock([this] { return utc_; });
  }
  void BuildAndLoad(AdProfile profile = AdProfile::Fill) {
    Build({.behaviour = Behaviour(profile)});
    // Only Fill has to end with an ad. With another profile the wait uses up its 30 seconds of
    // game time and the assertion still passes, so the caller starts with the failed load behind
    // it.
    ASSERT_TRUE(RunUntil([this] { return log_has_loaded(); }) || profile != AdProfile::Fill);
  }
  bool log_has_loaded() { return AppOpenAdManager::Instance(engine()).IsAdAvailable(); }
  bool HasError(const std::string& start) const {
    for (const pf::LogLine& l : const_cast<AppOpenAds*>(this)->log().lines())
      if (l.level == pf::LogLevel::Error && l.text.rfind(start, 0) == 0) return true;
    return false;
  }
  // Starts well away from the epoch, which is the value a default time_point holds.
  std::chrono::system_clock::time_point utc_ = std::chrono::system_clock::time_point{} + 1000h;
};

struct AgeCase {
  const char* name;
  std::chrono::seconds age;
  bool shown;
};

class AppOpenAge : public AppOpenAds, public ::testing::WithParamInterface<AgeCase> {};

TEST_P(AppOpenAge, AnAdIsUsableForStrictlyLessThanFourHours) {
  const AgeCase& c = GetParam();
  BuildAndLoad();
  // Moves only the age clock. No frame runs, so nothing can load a fresh ad between the aging and
  // the request.
  utc_ += c.age;
  EXPECT_EQ(AppOpen().IsAdAvailable(), c.shown);
  AppOpen().ShowAdIfAvailable();
  // The step changes inside the call, before any frame: 1 for a request passed on, 99 for a
  // refusal.
  EXPECT_EQ(AppOpen().IsShowIngAd(), c.shown ? 1 : 99);
  EXPECT_EQ(log().contains("Showing app open ad."), c.shown);
  EXPECT_EQ(HasError("App open ad is not ready yet."), !c.shown);
  if (!c.shown) {
    // The old ad stays held and nothing reloads it: every later request gives 99 too.
    log().clear();
    step_seconds(3);
    AppOpen().ShowAdIfAvailable();
    EXPECT_EQ(AppOpen().IsShowIngAd(), 99);
    EXPECT_FALSE(log().contains("Loading the app open ad.00"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppOpenAge,
                         ::testing::Values(AgeCase{"Fresh", 0s, true}, AgeCase{"ThreeHours59", 3h + 59min, true},
                                           AgeCase{"JustUnderFour", 4h - 1s, true}, AgeCase{"ExactlyFour", 4h, false},
                                           AgeCase{"Older", 5h, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(AppOpenAds, AShowGoesOneTwoThreeAndReloadsTheSameUnit) {
  BuildAndLoad();
  const std::string unit = AppOpen().UnitId();
  AppOpen().ShowAdIfAvailable();
  EXPECT_EQ(AppOpen().IsShowIngAd(), 1);
  ASSERT_TRUE(RunUntil([&] { return AppOpen().IsShowIngAd() == 2; }, 2));
  EXPECT_TRUE(DirectNet().showing());
  EXPECT_EQ(DirectNet().showing_format(), AdFormat::AppOpen);
  // Drops the lines of the first load, so the loading line found below can only belong to the
  // reload.
  log().clear();
  ASSERT_TRUE(RunUntil([&] { return AppOpen().IsShowIngAd() == 3; }, 10));
  EXPECT_TRUE(log().contains("App open ad full screen content closed."));
  EXPECT_TRUE(log().contains("Loading the app open ad.00"));
  ASSERT_TRUE(RunUntil([&] { return AppOpen().IsAdAvailable(); }, 3));
  EXPECT_EQ(AppOpen().UnitId(), unit);
  EXPECT_EQ(AppOpen().IsShowIngAd(), 3);  // a successful load leaves the step alone
}

TEST_F(AppOpenAds, FailureToOpenGivesFourAnErrorLineAndANewLoad) {
  BuildAndLoad();
  // Affects the show and not the ad already loaded: the request is still accepted with step 1, and
  // 4 follows only when the network reports the failure in a later frame.
  DirectNet().fail_next_show(AdFormat::AppOpen);
  AppOpen().ShowAdIfAvailable();
  EXPECT_EQ(AppOpen().IsShowIngAd(), 1);
  ASSERT_TRUE(RunUntil([&] { return AppOpen().IsShowIngAd() == 4; }, 2));
  EXPECT_TRUE(HasError("App open ad failed to open full screen content with error : Code: "));
  ASSERT_TRUE(RunUntil([&] { return AppOpen().IsAdAvailable(); }, 3));
}

TEST_F(AppOpenAds, ALoadFailureLeaves999UntilTheNextShowRequestSays99) {
  BuildAndLoad(AdProfile::None);
  ASSERT_TRUE(RunUntil([&] { return AppOpen().IsShowIngAd() == 999; }));
  EXPECT_TRUE(HasError("app open ad failed to load an ad with error : Code: 3"));
  // The request overwrites 999, so after it the step no longer tells that a load had failed.
  AppOpen().ShowAdIfAvailable();
  EXPECT_EQ(AppOpen().IsShowIngAd(), 99);
}

TEST_F(AppOpenAds, ReturningToTheForegroundHidesTheBannerShowsTheAdAndOrdersTheBannerBack) {
  BuildAndLoad();
  // A banner must be loaded first, or there would be nothing to hide and bring back.
  Session(engine()).DirectAdsInfo.BannerCmd = "Load";
  ASSERT_TRUE(RunUntil([this] { return Session(engine()).DirectAdsInfo.IsHandleAdLoaded == "Yes"; }));
  engine().device->notify_background();
  step_frames(2);
  EXPECT_TRUE(log().contains("App State is Background"));
  // Going to the background orders nothing by itself; the flag and the command change on the
  // return.
  EXPECT_FALSE(Foreground().IsNeedCkBanner);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "");

  engine().device->notify_foreground();
  // The foreground handler runs at the start of the next frame; the direct controller
  // carries out "Hide" in that same frame.
  step_frames(1);
  EXPECT_TRUE(log().contains("OnAppStateChanged :0"));
  EXPECT_TRUE(log().contains("App State is Foreground"));
  EXPECT_TRUE(Foreground().IsNeedCkBanner);
  EXPECT_EQ(AppOpen().IsShowIngAd(), 1);
  EXPECT_TRUE(log().contains("HideBanner()"));
  step_frames(2);
  EXPECT_EQ(DirectNet().visible_banner(), nullptr);
  // The flag stays set while the ad runs and falls once the show has ended. RunUntil stops right
  // after that frame, so "Show" is still in the field below; one more frame would let the direct
  // controller consume it.
  ASSERT_TRUE(RunUntil([&] { return !Foreground().IsNeedCkBanner; }, 10));
  EXPECT_EQ(AppOpen().IsShowIngAd(), 3);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "Show");
  step_frames(2);
  EXPECT_TRUE(log().contains("bannerView.Show()"));
  EXPECT_NE(DirectNet().visible_banner(), nullptr);
}

TEST_F(AppOpenAds, WithNoAdTheBannerIsOrderedBackInTheNextFrame) {
  BuildAndLoad(AdProfile::None);
  step_seconds(2);
  // No controller acts on this word, so it stays in the field until the foreground handler
  // replaces it.
  Session(engine()).DirectAdsInfo.BannerCmd = "Other";
  engine().device->notify_background();
  // Both notifications arrive before a frame runs, so one frame has to handle leaving and
  // returning together.
  engine().device->notify_foreground();
  step_frames(1);  // handler: "Hide", flag, step 99; the controllers then see step 99
  EXPECT_EQ(AppOpen().IsShowIngAd(), 99);
  EXPECT_FALSE(Foreground().IsNeedCkBanner);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "Show");
}

TEST_F(AppOpenAds, TheFirstLoadUsesTheDirectControllersUnitNotTheInitialOne) {
  const std::string initial = AppOpen().UnitId();
  // The unit is set after the objects exist but before they start; any later and the first load
  // would already have used another one.
  Build({.behaviour = Behaviour()}, [](DirectAdsController& d) { d.android_OpenAds = "open-from-settings"; });
  ASSERT_TRUE(RunUntil([&] { return AppOpen().IsAdAvailable(); }));
  EXPECT_EQ(AppOpen().UnitId(), "open-from-settings");
  EXPECT_FALSE(log().contains_substring(initial));
}

TEST_F(AppOpenAds, ANewLoadDiscardsAHeldAdThatWasNeverShown) {
  BuildAndLoad();
  AppOpen().LoadAd(AppOpen().UnitId());
  // The held ad is given up inside the call, before its replacement arrives, so a load leaves a
  // gap in which nothing can be shown.
  EXPECT_FALSE(AppOpen().IsAdAvailable());
  ASSERT_TRUE(RunUntil([&] { return AppOpen().IsAdAvailable(); }, 3));
}

}  // namespace
}  // namespace cptest
