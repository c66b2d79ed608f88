/*
 * Drives the test ad network through loading, showing, rewards, banners and app state changes,
 * with time moving only as the tests step frames. A test makes the network on a scene object, asks
 * for an ad, and steps far enough for the answer to arrive. Load answers come on the network's own
 * thread, so they are passed back through a mutex-guarded result shared with the callback.
 * Profiles and one-time failure switches decide whether a load fills, and an ad that was obtained
 * is then shown and watched through its callbacks.
 */
#include "platform/ads/direct_sdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/core/main_thread_queue.h"
#include "platform/device/device.h"
#include "support/headless_fixture.h"

namespace cptest {
namespace {

using pf::ads::AdFormat;
using pf::ads::AdProfile;
using pf::ads::DirectAd;
using pf::ads::DirectError;
using pf::ads::DirectSdk;

// Written by the load callback on the network's thread and read by the test, so both sides hold
// the mutex. The done flag tells a load that failed from one that has not answered yet.
struct LoadResult {
  std::mutex m;
  bool done = false;
  std::shared_ptr<DirectAd> ad;
  std::optional<DirectError> error;
  std::thread::id thread;
};

// Holds the network under test and the helpers that start loads; Make has to run before either
// load helper, which use the stored pointer unchecked.
class DirectSdkTest : public HeadlessTest {
 protected:
  // The network belongs to the scene object, and the fixture keeps only a plain pointer to it. One
  // frame is stepped before the network is used.
  DirectSdk& Make(AdProfile profile = AdProfile::Fill, uint64_t seed = 3) {
    pf::Object& o = *scene().create("Net").get();
    sdk_ = &o.add<DirectSdk>(pf::ads::behaviour_for(profile, seed, true));
    step_frames(1);
    return *sdk_;
  }
  // Steps one second after asking, which the tests with steady profiles rely on as long enough for
  // an answer.
  std::shared_ptr<LoadResult> Load(AdFormat format) {
    auto r = Request(format);
    step_seconds(1);
    return r;
  }
  // Asks for a load and runs no frame: the result is still on its way.
  std::shared_ptr<LoadResult> Request(AdFormat format) {
    auto r = std::make_shared<LoadResult>();
    // Holds the result by shared pointer, so an answer that comes after the test has let go of it
    // still has somewhere to write.
    auto done = [r](std::shared_ptr<DirectAd> ad, std::optional<DirectError> error) {
      std::lock_guard lock(r->m);
      r->done = true;
      r->ad = std::move(ad);
      r->error = std::move(error);
      r->thread = std::this_thread::get_id();
    };
    switch (format) {
      case AdFormat::Interstitial: sdk_->load_interstitial("u", {}, done); break;
      case AdFormat::Rewarded: sdk_->load_rewarded("u", {}, done); break;
      case AdFormat::RewardedInterstitial: sdk_->load_rewarded_interstitial("u", {}, done); break;
      // App-open ads land here, as would any format added later without a case of its own.
      default: sdk_->load_app_open("u", {}, done); break;
    }
    return r;
  }
  DirectSdk* sdk_ = nullptr;
};

TEST_F(DirectSdkTest, InitialisationAnswersOnTheMainThreadAndRunOnMainThreadRunsInTheNextUpdate) {
  DirectSdk& sdk = Make();
  std::thread::id init_thread;
  sdk.initialise([&](const pf::ads::InitStatus& s) {
    EXPECT_TRUE(s.ready);
    init_thread = std::this_thread::get_id();
  });
  step_seconds(1);
  EXPECT_EQ(init_thread, std::this_thread::get_id());
  bool ran = false;
  // Posts from a third thread and records whether the work ran off the network's thread. Joining
  // proves the post was made, so the flag still being false shows that work waits for a frame and
  // does not run inside the call.
  std::thread poster([&] { sdk.run_on_main_thread([&] { ran = std::this_thread::get_id() != sdk.thread_id(); }); });
  poster.join();
  EXPECT_FALSE(ran);
  step_frames(1);
  EXPECT_TRUE(ran);
}

TEST_F(DirectSdkTest, LoadResultsComeOnTheNetworksOwnThread) {
  Make();
  auto r = Load(AdFormat::Interstitial);
  // Held for all the checks below, because the fields were filled in on another thread.
  std::lock_guard lock(r->m);
  ASSERT_TRUE(r->done);
  ASSERT_NE(r->ad, nullptr);
  EXPECT_FALSE(r->error);
  EXPECT_EQ(r->thread, sdk_->thread_id());
  EXPECT_NE(r->thread, std::this_thread::get_id());
}

TEST_F(DirectSdkTest, AnAdCanShowFromItsLoadUntilItIsShownOnceOrDestroyed) {
  Make();
  auto r = Load(AdFormat::Interstitial);
  auto ad = r->ad;
  ASSERT_TRUE(ad && ad->can_show());
  // Atomic, so the callbacks may count from a thread other than the test's.
  std::atomic<int> opened{0}, closed{0}, failed{0};
  ad->on_opened([&] { ++opened; });
  ad->on_closed([&] { ++closed; });
  ad->on_failed_to_open([&](const DirectError&) { ++failed; });
  ad->show();
  // Checked before any frame runs: an ad is used up by the call to show, not by the moment it
  // opens.
  EXPECT_FALSE(ad->can_show());
  step_frames(1);
  EXPECT_TRUE(sdk_->showing());
  EXPECT_EQ(opened, 1);
  // Nobody presses anything here; five seconds are enough for the ad to close by itself.
  step_seconds(5);
  EXPECT_FALSE(sdk_->showing());
  EXPECT_EQ(closed, 1);
  ad->show();  // a second show of the same ad fails to open
  EXPECT_EQ(failed, 1);

  auto other = Load(AdFormat::Interstitial)->ad;
  ASSERT_TRUE(other->can_show());
  other->destroy();
  EXPECT_FALSE(other->can_show());
}

// The two steps bracket the countdown: no reward after 4.5 seconds, exactly one after 5.1.
TEST_F(DirectSdkTest, ARewardedAdRewardsWhenItsCountdownEndsAndNotBefore) {
  Make();
  auto ad = Load(AdFormat::Rewarded)->ad;
  std::atomic<int> rewarded{0};
  ad->show([&](const pf::ads::DirectReward& reward) {
    EXPECT_EQ(reward.type, "coins");
    ++rewarded;
  });
  step_seconds(4.5f);
  EXPECT_EQ(rewarded, 0);
  EXPECT_TRUE(sdk_->showing());
  step_seconds(0.6f);
  EXPECT_EQ(rewarded, 1);
}

TEST_F(DirectSdkTest, HeldOpenAnAdWaitsForItsCloseControl) {
  DirectSdk& sdk = Make();
  sdk.hold_shows_open(true);
  auto ad = Load(AdFormat::Interstitial)->ad;
  ad->show();
  // Far beyond the five seconds after which an interstitial otherwise closes, so only the hold can
  // be keeping it open.
  step_seconds(20);
  ASSERT_TRUE(sdk.showing());
  pf::Object* close = find("TestAd_Close");
  ASSERT_NE(close, nullptr);
  EXPECT_TRUE(click("TestAd_Close"));
  step_frames(1);
  EXPECT_FALSE(sdk.showing());
}

// One row for each steady profile; the error code is compared only when loads are expected to
// fail.
struct ProfileCase {
  const char* name;
  AdProfile profile;
  bool fills;
  int code;
};

// Adds the row parameter to the shared fixture, so each profile runs as a separate test with its
// own network.
class DirectProfiles : public DirectSdkTest, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(DirectProfiles, LoadsFillOrFailAsTheProfileSays) {
  const ProfileCase& c = GetParam();
  Make(c.profile);
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial, AdFormat::AppOpen}) {
    auto r = Load(f);
    std::lock_guard lock(r->m);
    ASSERT_TRUE(r->done);
    EXPECT_EQ(r->ad != nullptr, c.fills);
    if (!c.fills) {
      // Stops before the optional error is read, which would be undefined if it held nothing.
      ASSERT_TRUE(r->error);
      EXPECT_EQ(r->error->code, c.code);
      // The full text may add details, but it must contain the plain message.
      EXPECT_NE(r->error->full_text().find(r->error->message), std::string::npos);
    }
  }
}

// The last argument names each test after its row, so names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DirectProfiles,
                         ::testing::Values(ProfileCase{"Fill", AdProfile::Fill, true, 0},
                                           ProfileCase{"None", AdProfile::None, false, 3},
                                           ProfileCase{"Offline", AdProfile::Offline, false, 2}),
                         [](const auto& row) { return std::string(row.param.name); });

struct SwitchCase {
  const char* name;
  AdProfile from, to;
  bool first_fills, later_fills;
};

class DirectProfileSwitch : public DirectSdkTest, public ::testing::WithParamInterface<SwitchCase> {};

// A load on its way when the profile changes ends as it was asked for; the next one follows
// the new profile.
TEST_P(DirectProfileSwitch, PendingLoadsKeepTheirProfileLaterOnesTakeTheNew) {
  const SwitchCase& c = GetParam();
  DirectSdk& sdk = Make(c.from);
  auto pending = Request(AdFormat::Interstitial);
  // Lets the load get under way while leaving its answer outstanding; the change of profile then
  // falls in the middle of it.
  step_frames(2);
  sdk.set_profile(c.to);
  EXPECT_EQ(sdk.profile(), c.to);
  step_seconds(1);
  {
    // The inner block gives the mutex back before the loads that follow.
    std::lock_guard lock(pending->m);
    ASSERT_TRUE(pending->done);
    EXPECT_EQ(pending->ad != nullptr, c.first_fills);
  }
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    auto later = Load(f);
    std::lock_guard lock(later->m);
    ASSERT_TRUE(later->done);
    EXPECT_EQ(later->ad != nullptr, c.later_fills) << pf::ads::ad_format_name(f);
  }
}

// Covers both directions, since a pending load must neither lose its fill nor gain one from the
// new profile.
INSTANTIATE_TEST_SUITE_P(Cases, DirectProfileSwitch,
                         ::testing::Values(SwitchCase{"FillToNone", AdProfile::Fill, AdProfile::None, true, false},
                                           SwitchCase{"NoneToFill", AdProfile::None, AdProfile::Fill, false, true},
                                           SwitchCase{"FillToOffline", AdProfile::Fill, AdProfile::Offline, true,
                                                      false},
                                           SwitchCase{"OfflineToFill", AdProfile::Offline, AdProfile::Fill, false,
                                                      true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(DirectSdkTest, AnAdLoadedBeforeTheSwitchStillShows) {
  DirectSdk& sdk = Make(AdProfile::Fill);
  auto ad = Load(AdFormat::Interstitial)->ad;
  ASSERT_NE(ad, nullptr);
  sdk.set_profile(AdProfile::None);
  bool opened = false;
  ad->on_opened([&] { opened = true; });
  ad->show();
  step_frames(2);
  // The flag is a plain bool, so the test waits for outstanding callbacks before reading it.
  sdk.wait_for_callbacks();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(sdk.showing());
}

TEST_F(DirectSdkTest, FlakyRunsRepeatForTheSameSeedAndFailSometimes) {
  // Plays 24 loads on a fresh network and writes one letter for each: y for an ad, n for an error,
  // ? for no answer. Equal strings mean the same results in the same order.
  auto outcomes = [this](uint64_t seed) {
    restart();
    // Forgets the pointer from the previous run before Make stores the new one.
    sdk_ = nullptr;
    Make(AdProfile::Flaky, seed);
    std::string s;
    for (int i = 0; i < 24; ++i) {
      auto r = Load(AdFormat::Interstitial);
      // Together with the second inside Load this gives each request 4.2 seconds, so slow answers
      // are counted as results and the check for "?" can demand that none is missing.
      step_seconds(3.2f);  // the late ones too
      std::lock_guard lock(r->m);
      s += !r->done ? '?' : r->ad ? 'y' : 'n';
    }
    return s;
  };
  const std::string a = outcomes(11);
  EXPECT_EQ(a, outcomes(11));
  EXPECT_NE(a.find('y'), std::string::npos);
  EXPECT_NE(a.find('n'), std::string::npos);
  EXPECT_EQ(a.find('?'), std::string::npos);
}

// Each switch is used up by one attempt and tied to its format: the rewarded load fails, the
// interstitial between is untouched, and the second rewarded load fills.
TEST_F(DirectSdkTest, FineControlsFailTheNextLoadAndShowOfOneFormatOnly) {
  DirectSdk& sdk = Make();
  sdk.fail_next_load(AdFormat::Rewarded);
  EXPECT_EQ(Load(AdFormat::Rewarded)->ad, nullptr);
  EXPECT_NE(Load(AdFormat::Interstitial)->ad, nullptr);
  EXPECT_NE(Load(AdFormat::Rewarded)->ad, nullptr);  // only the next one
  // Set before the load on purpose: the ad must still load, and only its show may fail.
  sdk.fail_next_show(AdFormat::Interstitial);
  auto ad = Load(AdFormat::Interstitial)->ad;
  std::atomic<int> failed{0};
  ad->on_failed_to_open([&](const DirectError&) { ++failed; });
  ad->show();
  step_frames(1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(sdk.showing());
}

TEST_F(DirectSdkTest, BannerShowsByItselfOnceLoadedAndHidesOnRequest) {
  DirectSdk& sdk = Make();
  // Creating the banner loads nothing; it becomes visible after load, without any call to show.
  auto banner = sdk.create_banner("b", sdk.full_width_banner_size(), pf::ads::BannerPosition::Bottom);
  std::atomic<int> loaded{0};
  banner->on_loaded([&] { ++loaded; });
  EXPECT_EQ(sdk.visible_banner(), nullptr);
  banner->load({});
  step_seconds(1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(sdk.visible_banner(), banner);
  ASSERT_NE(find("TestAd_Banner"), nullptr);
  EXPECT_TRUE(find("TestAd_Banner")->shown());
  banner->hide();
  step_frames(1);
  EXPECT_FALSE(find("TestAd_Banner")->shown());
  banner->destroy();
  // Showing after destroy must have no effect, so the banner stays invisible.
  banner->show();
  EXPECT_FALSE(banner->visible());
}

TEST_F(DirectSdkTest, AppStateChangesReachListenersOnTheNetworksThread) {
  DirectSdk& sdk = Make();
  std::mutex m;
  std::vector<std::pair<pf::ads::AppState, std::thread::id>> got;
  const int id = sdk.add_app_state_listener([&](pf::ads::AppState s) {
    std::lock_guard lock(m);
    got.emplace_back(s, std::this_thread::get_id());
  });
  engine().device->notify_background();
  engine().device->notify_foreground();
  // The two earlier changes are still expected although the listener is removed before they are
  // waited for; the third must not reach it.
  sdk.remove_app_state_listener(id);
  engine().device->notify_background();
  sdk.wait_for_callbacks();
  // Taken only after the wait. The listener needs the same mutex, so holding it while waiting
  // could leave both threads stuck.
  std::lock_guard lock(m);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, pf::ads::AppState::Background);
  EXPECT_EQ(got[1].first, pf::ads::AppState::Foreground);
  EXPECT_EQ(got[1].second, sdk.thread_id());
}

TEST_F(DirectSdkTest, DestroyingTheNetworkDropsCallbacksNotYetRaised) {
  Make();
  std::atomic<int> calls{0};
  sdk_->load_interstitial("u", {}, [&](std::shared_ptr<DirectAd>, std::optional<DirectError>) { ++calls; });
  // Destroys the network's object before any frame has run, while the answer is still outstanding.
  scene().destroy(sdk_->object());
  // Twice the time Load allows, so an answer that had survived the destruction would have been
  // counted.
  step_seconds(2);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace cptest
