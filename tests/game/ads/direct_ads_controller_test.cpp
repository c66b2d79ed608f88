/*
 * Runs the direct network's controller through interstitials, rewarded videos, banners and
 * rewarded interstitials. The tests play the game's part on DirectAdsInfo, a board of strings:
 * they write a command such as "Show", run a frame so the controller takes it, and read the status
 * that comes back in the same field or a neighbouring one. Because one field can carry both
 * command and status, the order of writes and the number of frames matter. Failures are armed on
 * the simulated network just before the step they should hit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/ads_fixture.h"
#include "game/data/game_session.h"
#include "platform/ui/ui_rect.h"

namespace cptest {
namespace {

using pf::ads::AdFormat;
using pf::ads::AdProfile;

class DirectAds : public AdsTest {
 protected:
  // The distinct values a field goes through, as a per-frame poller sees them.
  std::vector<std::string> Watch(const std::string& field, float seconds, const std::function<void()>& each = {}) {
    // field refers to the live board, so later changes are seen through it. The first entry is the
    // value before any frame has run.
    std::vector<std::string> seen{field};
    const double until = engine().clock.time + seconds;
    while (engine().clock.time < until) {
      step_frames(1);
      // Runs before the sample is taken, so whatever it writes to the field is part of what gets
      // recorded.
      if (each) each();
      // Only repeats of the last entry are dropped, so a value that returns is listed again: "",
      // "Opened", "Opened", "" gives three entries. Two changes within one frame show up as one.
      if (field != seen.back()) seen.push_back(field);
    }
    return seen;
  }
};

TEST_F(DirectAds, InterstitialGoesShowEmptyOpenedClosedThenYesAgain) {
  Build();
  LoadDirect();
  // A leftover report would let a waiting game take an old close for the new one, so the command
  // has to wipe it before the ad goes up.
  Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = "stale";
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Show";
  step_frames(1);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial_Close, "");
  EXPECT_TRUE(log().contains("Showing interstitial ad."));
  // Starts with "" because the frame above has already consumed the command. "Closed" and "Yes"
  // are separate entries, so the next load must finish at least one frame after the close.
  const auto seen = Watch(Session(engine()).DirectAdsInfo.IsAdInterstitial, 10);
  EXPECT_EQ(seen, (std::vector<std::string>{"", "Opened", "Closed", "Yes"}));
  // The close report stays for the waiting game after the next ad has loaded.
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial_Close, "Closed");
  EXPECT_EQ(log().count("HandleInterstitialClosed event received"), 1);
}

TEST_F(DirectAds, RewardedVideoReportsShowOkOnceAndYesOnlyAfterTheNextLoad) {
  Build();
  LoadDirect();
  Session(engine()).DirectAdsInfo.IsVideoShowed = "stale";
  Session(engine()).DirectAdsInfo.IsVideoLoaded = "Show";
  step_frames(1);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoShowed, "");
  step_frames(1);  // the network puts the ad up in its next update
  ASSERT_EQ(DirectNet().showing_format(), AdFormat::Rewarded);
  // A reader clearing the field while the ad is up must not bring "Yes" back.
  bool yes_while_up = false;
  // Acts as a reader that empties the field in each frame while the ad is up. It notes a returned
  // "Yes" first; in the other order the clearing would hide the very value being looked for.
  ASSERT_TRUE(RunUntil([&] {
    yes_while_up =
        yes_while_up || (DirectNet().showing() && Session(engine()).DirectAdsInfo.IsVideoLoaded == "Yes");
    // Once the ad is down the field is assigned to itself, so the "Yes" of the next load is not
    // wiped.
    Session(engine()).DirectAdsInfo.IsVideoLoaded =
        DirectNet().showing() ? "" : Session(engine()).DirectAdsInfo.IsVideoLoaded;
    return Session(engine()).DirectAdsInfo.IsVideoShowed == "Show_Ok";
  }));
  EXPECT_FALSE(yes_while_up);
  EXPECT_TRUE(log().contains("Rewarded ad rewarded the user. Type: coins, amount: 1."));
  Session(engine()).DirectAdsInfo.IsVideoShowed = "";  // the granting reader
  ASSERT_TRUE(RunUntil([this] { return Session(engine()).DirectAdsInfo.IsVideoLoaded == "Yes"; }, 10));
  // After the reader has cleared it, the report must stay empty through the close and the next
  // load, or the same reward would be granted twice.
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoShowed, "");
  EXPECT_TRUE(log().contains("Rewarded ad full screen content closed."));
  // One load before the show and one after it.
  EXPECT_EQ(log().count("Rewarded ad loaded."), 2);
}

// The interstitial flag picks which format's fields a row drives; false means the rewarded video.
struct NothingToShow {
  const char* name;
  AdProfile profile;
  bool interstitial;
};

class ShowWithoutAd : public DirectAds, public ::testing::WithParamInterface<NothingToShow> {};

// The board has no failure status for this case. The emptied command is the only sign there, so a
// caller that waits for a close or a reward after "Show" would wait forever.
TEST_P(ShowWithoutAd, ClearsTheCommandAndNoResultEverFollows) {
  const NothingToShow& c = GetParam();
  Build({.behaviour = Behaviour(c.profile)});
  step_seconds(2);  // every load has had its answer
  if (c.interstitial) {
    Session(engine()).DirectAdsInfo.IsAdInterstitial = "Show";
    // The report is preset to its success value, the most harmful leftover: if it were not
    // cleared, it would read as an ad that had just finished.
    Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = "Closed";
  } else {
    Session(engine()).DirectAdsInfo.IsVideoLoaded = "Show";
    Session(engine()).DirectAdsInfo.IsVideoShowed = "Show_Ok";
  }
  // Leaves only the lines of the frame that handles the command, which the check for an empty log
  // below depends on.
  log().clear();
  step_frames(1);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial,
            c.interstitial ? "" : Session(engine()).DirectAdsInfo.IsAdInterstitial);
  if (c.interstitial) {
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial_Close, "");
    EXPECT_TRUE(log().contains("Interstitial ad is not ready yet."));
  } else {
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, "");
    EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoShowed, "");
    // A rewarded request with nothing to show is silent, where an interstitial one logs a line.
    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(log().texts().empty()) << log().texts().front();
  }
  step_seconds(10);
  EXPECT_FALSE(DirectNet().showing());
  // Every row checks the fields of both formats, so a command for one must leave nothing behind on
  // the other.
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial, "");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial_Close, "");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoLoaded, "");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsVideoShowed, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowWithoutAd,
                         ::testing::Values(NothingToShow{"InterstitialNoFill", AdProfile::None, true},
                                           NothingToShow{"InterstitialOffline", AdProfile::Offline, true},
                                           NothingToShow{"RewardedNoFill", AdProfile::None, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DirectAds, InterstitialThatFailsToOpenLogsReloadsAndLeavesNoStatus) {
  Build();
  LoadDirect();
  // Armed after the load, so the ad is ready and only its opening fails.
  DirectNet().fail_next_show(AdFormat::Interstitial);
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Show";
  step_frames(1);
  const auto seen = Watch(Session(engine()).DirectAdsInfo.IsAdInterstitial, 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"", "Yes"}));  // no Opened, no Closed: only the new ad
  EXPECT_EQ(Session(engine()).DirectAdsInfo.IsAdInterstitial_Close, "");
  bool error_line = false;
  // Goes through the lines one by one to require the Error level as well as the text. The prefix
  // ends before the code, so any code matches.
  for (const pf::LogLine& l : log().lines())
    error_line = error_line || (l.level == pf::LogLevel::Error &&
                                l.text.rfind("Interstitial ad failed to open full screen content with error : Code: ", 0) == 0);
  EXPECT_TRUE(error_line);
}

TEST_F(DirectAds, InterstitialLoadFailingAfterACloseNeverSaysYesAgain) {
  Build();
  LoadDirect();
  // Armed once the first ad is loaded, so it hits the load that follows the close and leaves this
  // show untouched.
  DirectNet().fail_next_load(AdFormat::Interstitial);
  Session(engine()).DirectAdsInfo.IsAdInterstitial = "Show";
  step_frames(1);
  const auto seen = Watch(Session(engine()).DirectAdsInfo.IsAdInterstitial, 15);
  EXPECT_EQ(seen, (std::vector<std::string>{"", "Opened", "Closed"}));
  EXPECT_TRUE(log().contains_substring("Interstitial ad failed to load with error: load failure asked for"));
  // A test of the pointer alone would take this for a usable ad; can_show() is what tells the two
  // apart.
  ASSERT_NE(Direct().interstitialAd, nullptr);  // the destroyed one is still referenced
  EXPECT_FALSE(Direct().interstitialAd->can_show());
}

struct UnitCase {
  const char* name;
  bool test_mode;
};

class Units : public DirectAds, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(Units, TestModeUsesTestUnitsSettingsAreTrimmedAndTheOpenUnitIsKeptAsStored) {
  const bool test_mode = GetParam().test_mode;
  // The settings carry spaces, tabs and line ends, some in front and some behind. Trimming only
  // one end, or only spaces, would fail the Deployed row.
  Build({.behaviour = Behaviour()}, [&](DirectAdsController& d) {
    d.IsTestMode = test_mode;
    d.androidBanner = "  banner-1\n";
    d.androidInterstitial = "\tinter-1 ";
    d.androidRewardedVideo = "rewarded-1\r\n";
    d.Rew_androidInterstitial = " rew-inter-1";
    d.android_OpenAds = " open-1\n";
  });
  Session(engine()).DirectAdsInfo.BannerCmd = "Load";
  // The banner is left out of the wait because its view exists as soon as the command has run,
  // while these three pointers are set only later.
  ASSERT_TRUE(RunUntil([&] { return Direct().rewardedInterstitialAd && Direct().rewardedAd && Direct().interstitialAd; }));
  ASSERT_NE(Direct().bannerView, nullptr);
  EXPECT_EQ(Direct().bannerView->unit(), test_mode ? DirectAdsController::kTestBannerUnit : "banner-1");
  EXPECT_EQ(Direct().interstitialAd->unit(), test_mode ? DirectAdsController::kTestInterstitialUnit : "inter-1");
  EXPECT_EQ(Direct().rewardedAd->unit(), test_mode ? DirectAdsController::kTestRewardedUnit : "rewarded-1");
  EXPECT_EQ(Direct().rewardedInterstitialAd->unit(),
            test_mode ? DirectAdsController::kTestRewardedInterstitialUnit : "rew-inter-1");
  // The open unit reaches the manager with its space and newline in both modes, and test mode does
  // not swap it for a test unit.
  EXPECT_EQ(AppOpen().UnitId(), " open-1\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, Units, ::testing::Values(UnitCase{"TestMode", true}, UnitCase{"Deployed", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DirectAds, BannerCommandsLoadShowHideAndDestroyOneAFrame) {
  Build();
  Session(engine()).DirectAdsInfo.BannerCmd = "Show";  // no banner yet: "Show" requests one
  step_frames(1);
  EXPECT_TRUE(log().contains("Loading banner ad."));
  EXPECT_FALSE(log().contains("bannerView.Show()"));
  // A command is cleared once it is taken, which keeps it from running again in every frame.
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "");
  ASSERT_TRUE(RunUntil([this] { return Session(engine()).DirectAdsInfo.IsHandleAdLoaded == "Yes"; }));
  // No second command is given: a banner ordered this way comes up by itself once it has loaded.
  step_frames(1);
  EXPECT_NE(DirectNet().visible_banner(), nullptr);

  Session(engine()).DirectAdsInfo.BannerCmd = "Hide";
  step_frames(1);
  EXPECT_TRUE(log().contains("HideBanner()"));
  EXPECT_EQ(DirectNet().visible_banner(), nullptr);
  Session(engine()).DirectAdsInfo.BannerCmd = "Show";
  step_frames(1);
  EXPECT_TRUE(log().contains("bannerView.Show()"));
  EXPECT_NE(DirectNet().visible_banner(), nullptr);

  // "Load" with a banner on screen: the old one goes and a new one is asked for at once.
  const auto old_banner = Direct().bannerView;
  Session(engine()).DirectAdsInfo.BannerCmd = "Load";
  step_frames(1);
  // old_banner was taken before the command, because by now bannerView already points at the
  // replacement.
  EXPECT_TRUE(old_banner->destroyed());
  EXPECT_NE(Direct().bannerView, old_banner);
  // One load came from the first "Show" and one from "Load"; the "Show" that brought back the
  // hidden banner must not have added a third.
  EXPECT_EQ(log().count("Loading banner ad."), 2);

  // The word must be spelled exactly like this to match the controller; an unknown word would stay
  // in the field, as "Other" does below.
  Session(engine()).DirectAdsInfo.BannerCmd = "Destory";
  step_frames(1);
  EXPECT_EQ(Direct().bannerView, nullptr);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "");
  Session(engine()).DirectAdsInfo.BannerCmd = "Hide";  // no banner: nothing happens, the command is cleared
  log().clear();
  step_frames(1);
  EXPECT_FALSE(log().contains("HideBanner()"));
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "");
  Session(engine()).DirectAdsInfo.BannerCmd = "Other";  // nobody's command: left alone
  step_frames(1);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.BannerCmd, "Other");
}

TEST_F(DirectAds, BannerStripIsAShortBottomStripThatLeavesTheLauncherCornerFree) {
  Build();
  Session(engine()).DirectAdsInfo.BannerCmd = "Load";
  ASSERT_TRUE(RunUntil([this] { return Session(engine()).DirectAdsInfo.IsHandleAdLoaded == "Yes"; }));
  step_frames(1);
  pf::Object* strip = find("TestAd_Banner");
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(strip->shown());
  const pf::UiRect& r = *strip->get<pf::UiRect>();
  const pf::Vec2 c = r.center();
  // The edges are worked out from centre and size: a strip 50 high with its centre at 25 has its
  // bottom at 0.
  EXPECT_FLOAT_EQ(c.y - r.size().y / 2, 0);  // on the bottom edge
  EXPECT_LE(r.size().y, 50);
  EXPECT_FLOAT_EQ(c.x - r.size().x / 2, 0);
  // The right edge may reach 480 at most.
  EXPECT_LE(c.x + r.size().x / 2, 640 - 160);  // the lower right corner stays free
  // If the strip took hits, it would swallow touches meant for what lies beneath it.
  EXPECT_FALSE(r.hit_testable());
  Session(engine()).DirectAdsInfo.BannerCmd = "Hide";
  step_frames(2);
  // Hiding keeps the strip object, so the pointer found earlier is used again.
  EXPECT_FALSE(strip->shown());
}

TEST_F(DirectAds, BannerLoadFailureIsReported) {
  Build({.behaviour = Behaviour(AdProfile::None)});
  Session(engine()).DirectAdsInfo.BannerCmd = "Load";
  // Failure arrives in the same field as success, so code that waits only for "Yes" would never
  // finish here.
  ASSERT_TRUE(RunUntil([this] { return Session(engine()).DirectAdsInfo.IsHandleAdLoaded == "Failed"; }));
  EXPECT_TRUE(log().contains("HandleFailedToReceiveAd event received "));
}

TEST_F(DirectAds, RewardedInterstitialShownOnCommandRewardsClosesAndReloadsTwice) {
  Build();
  ASSERT_TRUE(RunUntil([this] { return Session(engine()).DirectAdsInfo.Rew_IsHandleAdLoaded == "Yes"; }));
  step_seconds(3);
  EXPECT_FALSE(DirectNet().showing());  // nothing in the game orders it
  // Both reports start with leftovers to show that the command clears them along with itself.
  Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Close = "stale";
  Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Showed = "stale";
  Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial = "Show";
  step_frames(1);
  EXPECT_EQ(Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial, "");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Close, "");
  EXPECT_EQ(Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Showed, "");
  // This format reports "Close", not the "Closed" of the plain interstitial, so the two cannot
  // share one comparison.
  ASSERT_TRUE(
      RunUntil([this] { return Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Close == "Close"; }, 10));
  // The reward is already on the board when the close is seen, so a reader that acts on the close
  // can decide about the reward at once.
  EXPECT_EQ(Session(engine()).DirectAdsInfo.Rew_IsAdInterstitial_Showed, "Show_Ok");
  EXPECT_TRUE(log().contains("Reward the user"));
  EXPECT_TRUE(log().contains("Rewarded interstitial ad has received a paid event."));
  // Gives the load requested at the close time to finish before the lines are counted.
  step_seconds(2);
  // One load at start, one at the reward, one at the close.
  EXPECT_EQ(log().count("Rewarded HandleAdLoaded event received."), 3);
}

TEST_F(DirectAds, LoadResultsAndEventsRunOnTheMainThread) {
  Build();
  // The test body is also what steps the frames, so its own thread id stands for the main thread.
  const std::thread::id main = std::this_thread::get_id();
  // The sink runs on whichever thread logs a line, so the list needs a lock.
  std::mutex m;
  std::vector<std::pair<std::string, std::thread::id>> lines;
  const int sink = pf::add_log_sink([&](const pf::LogLine& l) {
    std::lock_guard lock(m);
    lines.emplace_back(l.text, std::this_thread::get_id());
  });
  LoadDirect();
  Session(engine()).DirectAdsInfo.IsVideoLoaded = "Show";
  ASSERT_TRUE(RunUntil([this] { return Session(engine()).DirectAdsInfo.IsVideoShowed == "Show_Ok"; }));
  step_seconds(2);
  // The sink captures m and lines by reference, so it has to be gone before they are destroyed.
  pf::remove_log_sink(sink);
  std::lock_guard lock(m);
  int checked = 0;
  for (const auto& [text, id] : lines) {
    if (text.rfind("Rewarded ad", 0) != 0 && text.rfind("Interstitial ad", 0) != 0) continue;
    EXPECT_EQ(id, main) << text;
    ++checked;
  }
  // Keeps the test from passing with nothing checked, as it would if the prefixes no longer
  // matched. One rewarded show alone gives six lines: loaded, opened, impression, paid, rewarded
  // and closed.
  EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace cptest
