/*
 * Drives a MediationSdk component through initialising, loading, showing and profile switches in a
 * headless engine, and compares the handler calls it makes with an expected ordered log. Make()
 * puts the SDK on a scene object, Record() hooks an ad's handlers so that they append to events_,
 * and stepping frames or seconds lets the results arrive. Handlers are hooked before the load or
 * show under test, because results come back through a queue some frames later.
 */
#include "platform/ads/mediation_sdk.h"

#include <gtest/gtest.h>

#include "platform/core/main_thread_queue.h"
#include "support/headless_fixture.h"

namespace cptest {
namespace {

using pf::ads::AdProfile;
using pf::ads::MediationAd;
using pf::ads::MediationSdk;

class MediationSdkTest : public HeadlessTest {
 protected:
  // The component lives on a new scene object; the fixture keeps a plain pointer to it and owns
  // nothing. The profile decides how the simulated network answers, so a test picks its outcome
  // here.
  MediationSdk& Make(AdProfile profile = AdProfile::Fill) {
    pf::Object& o = *scene().create("Net").get();
    sdk_ = &o.add<MediationSdk>(pf::ads::behaviour_for(profile, 5, true));
    return *sdk_;
  }
  MediationSdk* sdk_ = nullptr;
  std::vector<std::string> events_;
  // The handlers capture the fixture and write to one shared list without the ad's id, so two
  // recorded ads can be told apart only by when their entries arrive. Only load_failed keeps a
  // detail, the error code, as in "load_failed 204".
  void Record(MediationAd& ad) {
    auto& h = ad.handlers();
    h.loaded = [this](const std::string&, const pf::ads::MediationAdInfo&) { events_.push_back("loaded"); };
    h.load_failed = [this](const std::string&, const pf::ads::MediationError& e) {
      events_.push_back("load_failed " + std::to_string(e.code));
    };
    h.displayed = [this](const std::string&, const pf::ads::MediationAdInfo&) { events_.push_back("displayed"); };
    h.display_failed = [this](const std::string&, const pf::ads::MediationError&, const pf::ads::MediationAdInfo&) {
      events_.push_back("display_failed");
    };
    h.rewarded = [this](const std::string&, const pf::ads::MediationReward&, const pf::ads::MediationAdInfo&) {
      events_.push_back("rewarded");
    };
    h.closed = [this](const std::string&, const pf::ads::MediationAdInfo&) { events_.push_back("closed"); };
  }
};

TEST_F(MediationSdkTest, EventsArriveThroughTheMainThreadQueueAtTheStartOfAFrame) {
  MediationSdk& sdk = Make();
  bool ok = false;
  // Set before initialise() so that the success call cannot be missed.
  sdk.on_init_success([&](const pf::ads::MediationConfig&) { ok = true; });
  sdk.initialise("abc");
  MediationAd& ad = sdk.rewarded_ad("r");
  Record(ad);
  step_seconds(0.5f);
  ASSERT_TRUE(ok);
  ad.load();
  // The result is posted, never delivered inside the network's own update.
  while (!ad.ready()) step_frames(1);
  // The ad is ready already, but its loaded call still waits in the main thread queue; the next
  // frame runs it.
  EXPECT_TRUE(events_.empty());
  EXPECT_GE(engine().main_queue->pending(), 1u);
  step_frames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"loaded"}));
  ad.show();
  step_seconds(7);
  EXPECT_EQ(events_, (std::vector<std::string>{"loaded", "displayed", "rewarded", "closed"}));
  // A shown ad is used up: showing again needs another load().
  EXPECT_FALSE(ad.ready());
}

TEST_F(MediationSdkTest, ShowWithoutAReadyAdFailsToDisplay) {
  MediationSdk& sdk = Make();
  sdk.initialise("abc");
  MediationAd& ad = sdk.interstitial_ad("i");
  Record(ad);
  ad.show();
  // Even this immediate failure goes through the queue, so the log fills only after a frame.
  step_frames(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"display_failed"}));
}

TEST_F(MediationSdkTest, OfflineFailsInitialisationWithAMessage) {
  MediationSdk& sdk = Make(AdProfile::Offline);
  std::string message;
  sdk.on_init_failure([&](const pf::ads::MediationError& e) { message = e.message; });
  sdk.initialise("abc");
  step_seconds(1);
  EXPECT_FALSE(sdk.initialised());
  EXPECT_FALSE(message.empty());
}

TEST_F(MediationSdkTest, NoFillProfileFailsEveryLoad) {
  MediationSdk& sdk = Make(AdProfile::None);
  sdk.initialise("abc");
  MediationAd& ad = sdk.interstitial_ad("i");
  Record(ad);
  step_seconds(0.5f);
  ad.load();
  step_seconds(1);
  // One entry exactly: the failed load is reported once and not repeated within the second.
  EXPECT_EQ(events_, (std::vector<std::string>{"load_failed 204"}));
}

struct SwitchCase {
  const char* name;
  AdProfile from, to;
  const char* first;  // the result of the load asked for before the switch
  const char* later;  // and of one asked for after it
};

class MediationProfileSwitch : public MediationSdkTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(MediationProfileSwitch, PendingLoadsKeepTheirProfileLaterOnesTakeTheNew) {
  const SwitchCase& c = GetParam();
  MediationSdk& sdk = Make(c.from);
  sdk.initialise("abc");
  step_seconds(0.5f);
  ASSERT_TRUE(sdk.initialised());
  MediationAd& first = sdk.interstitial_ad("first");
  MediationAd& later = sdk.interstitial_ad("later");
  Record(first);
  first.load();
  // Two frames put the load under way while its answer is still to come, so the switch below
  // happens in the middle of it.
  step_frames(2);
  sdk.set_profile(c.to);
  EXPECT_EQ(sdk.profile(), c.to);
  step_seconds(1);
  // Stops the test before events_[0] is read from an empty list, and catches a load reported
  // twice.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0], c.first);
  // Emptied so that index 0 is now the second load's result. For FillToNone the first load gives
  // "loaded" and this one "load_failed 204".
  events_.clear();
  Record(later);
  later.load();
  step_seconds(1);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0], c.later);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediationProfileSwitch,
    ::testing::Values(SwitchCase{"FillToNone", AdProfile::Fill, AdProfile::None, "loaded", "load_failed 204"},
                      SwitchCase{"NoneToFill", AdProfile::None, AdProfile::Fill, "load_failed 204", "loaded"},
                      SwitchCase{"FillToOffline", AdProfile::Fill, AdProfile::Offline, "loaded", "load_failed -1009"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(MediationSdkTest, AnAdLoadedBeforeTheSwitchStillShowsAndCloses) {
  MediationSdk& sdk = Make(AdProfile::Fill);
  sdk.initialise("abc");
  step_seconds(0.5f);
  MediationAd& ad = sdk.interstitial_ad("i");
  Record(ad);
  ad.load();
  step_seconds(1);
  ASSERT_TRUE(ad.ready());
  // The new profile would refuse a load, but this ad is loaded already and must run its full
  // course.
  sdk.set_profile(AdProfile::None);
  ad.show();
  step_seconds(5);
  // An interstitial gives no reward, so "rewarded" is absent here, unlike in the rewarded ad's
  // log.
  EXPECT_EQ(events_, (std::vector<std::string>{"loaded", "displayed", "closed"}));
}

}  // namespace
}  // namespace cptest
