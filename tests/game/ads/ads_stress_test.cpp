// The direct network's thread runs freely here, pausing at random before each callback,
// while the main thread runs frames and plays the screens' part on the status board. Every
// event has to arrive on the main thread exactly once and in the order it was raised.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "game/ads/ads_fixture.h"
#include "game/data/game_session.h"

namespace cptest {
namespace {

struct Seen {
  std::string text;
  std::thread::id thread;
};

TEST_F(AdsTest, CallbacksFromTheNetworkThreadAreAppliedOnceEachInOrder) {
  pf::ads::AdBehaviour b = Behaviour();
  b.seed = 20240611;
  b.init_seconds = 0;
  b.load_seconds = 0;
  b.interstitial_seconds = 0;
  b.rewarded_seconds = 0;
  b.auto_close_after = 0;
  Build({.behaviour = b, .wait_for_callbacks = false, .callback_jitter_us = 200});

  std::mutex m;
  std::vector<Seen> lines;
  const int sink = pf::add_log_sink([&](const pf::LogLine& l) {
    if (l.text.rfind("Rewarded ad", 0) != 0 && l.text.rfind("Interstitial ad", 0) != 0 &&
        l.text.rfind("HandleInterstitial", 0) != 0)
      return;
    std::lock_guard lock(m);
    lines.push_back({l.text, std::this_thread::get_id()});
  });

  constexpr int kCycles = 250;  // per format: 1,750 callbacks carrying 2,750 events
  int rewards = 0, closes = 0, shows_video = 0, shows_inter = 0;
  // Bounded by wall time, not frames: on a loaded machine the network thread may fall far
  // behind the main thread's frames, which must not fail the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while ((rewards < kCycles || closes < kCycles) && std::chrono::steady_clock::now() < deadline) {
    step_frames(1);
    std::this_thread::yield();
    // The screens' part: order when "Yes", take each report once.
    if (Session(engine()).DirectAdsInfo.IsVideoShowed == "Show_Ok") {
      ++rewards;
      Session(engine()).DirectAdsInfo.IsVideoShowed = "";
    }
    if (Session(engine()).DirectAdsInfo.IsAdInterstitial_Close == "Closed") {
      ++closes;
      Session(engine()).DirectAdsInfo.IsAdInterstitial_Close = "";
    }
    // One full-screen ad at a time, as on a phone: order only when the last one has ended.
    const bool idle = shows_video == rewards && shows_inter == closes;
    if (idle && Session(engine()).DirectAdsInfo.IsVideoLoaded == "Yes" && shows_video < kCycles &&
        shows_video <= shows_inter) {
      Session(engine()).DirectAdsInfo.IsVideoLoaded = "Show";
      ++shows_video;
    } else if (idle && Session(engine()).DirectAdsInfo.IsAdInterstitial == "Yes" && shows_inter < kCycles) {
      Session(engine()).DirectAdsInfo.IsAdInterstitial = "Show";
      ++shows_inter;
    }
  }
  DirectNet().wait_for_callbacks();
  step_frames(2);
  pf::remove_log_sink(sink);
  EXPECT_EQ(rewards, kCycles);
  EXPECT_EQ(closes, kCycles);
  EXPECT_GE(DirectNet().callbacks_raised(), 7u * kCycles);

  std::lock_guard lock(m);
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::string> video, inter;
  for (const Seen& s : lines) {
    ASSERT_EQ(s.thread, main) << s.text;
    (s.text.rfind("Rewarded ad", 0) == 0 ? video : inter).push_back(s.text);
  }
  // Each cycle in the order the network raises it; nothing doubled, nothing lost.
  const std::vector<std::string> video_cycle{
      "Rewarded ad loaded.",
      "Rewarded ad full screen content opened.",
      "Rewarded ad recorded an impression.",
      "Rewarded ad paid 1200 USD.",
      "Rewarded ad rewarded the user. Type: coins, amount: 1.",
      "Rewarded ad full screen content closed.",
  };
  const std::vector<std::string> inter_cycle{
      "Interstitial ad loaded.",
      "HandleInterstitialLoaded event received.",
      "HandleInterstitialOpened event received",
      "HandleInterstitialClosed event received",
  };
  auto check = [](const std::vector<std::string>& got, const std::vector<std::string>& cycle, int cycles) {
    // After the last close the next ad loads: a part of one more cycle may follow.
    for (size_t i = 0; i < got.size(); ++i)
      if (got[i] != cycle[i % cycle.size()]) {
        ADD_FAILURE() << "line " << i << ": " << got[i] << " (expected " << cycle[i % cycle.size()] << ")";
        break;
      }
    ASSERT_GE(got.size(), cycle.size() * cycles);
    ASSERT_LT(got.size(), cycle.size() * (cycles + 1));
  };
  check(video, video_cycle, kCycles);
  check(inter, inter_cycle, kCycles);
}

}  // namespace
}  // namespace cptest
