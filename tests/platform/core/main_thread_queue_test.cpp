/*
 * Checks that a queue runs posted actions on whichever thread drains it, in posting order. One
 * test works on a single thread; the other has four threads posting while the main thread keeps
 * draining.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/main_thread_queue.h"

namespace {

TEST(MainThreadQueue, RunsInPostingOrderAndDefersActionsPostedWhileDraining) {
  pf::MainThreadQueue q;
  std::vector<int> ran;
  q.post([&] { ran.push_back(1); });
  q.post([&] {
    ran.push_back(2);
    q.post([&] { ran.push_back(3); });
  });
  // The action posted from inside the drain waits for the next call, so this one returns 2.
  EXPECT_EQ(q.drain(), 2u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  EXPECT_EQ(q.pending(), 1u);
  q.drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, EveryActionFromManyThreadsRunsOnceOnTheDrainingThread) {
  pf::MainThreadQueue q;
  const auto main_id = std::this_thread::get_id();
  int ran = 0;  // only touched by the draining thread
  bool all_on_main = true;
  std::atomic<bool> done{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t)
    posters.emplace_back([&] {
      for (int i = 0; i < 500; ++i)
        q.post([&] {
          ++ran;
          all_on_main = all_on_main && std::this_thread::get_id() == main_id;
        });
    });
  std::thread joiner([&] {
    for (auto& p : posters) p.join();
    done = true;
  });
  while (!done) q.drain();
  joiner.join();
  // Actions can arrive between the loop's last drain and done being set; this drain collects them,
  // making 4 * 500 = 2000.
  q.drain();
  EXPECT_EQ(ran, 2000);
  EXPECT_TRUE(all_on_main);
}

}  // namespace
