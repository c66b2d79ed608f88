/*
 * Checks how a frame is put together: queued actions, then hooks, with a fixed number of physics
 * steps before each update. The Probe component records its hooks in a shared event list and notes
 * the game time and step count per frame. The tests feed it regular, very long, negative and very
 * short frames and compare the records with the runtime's own counters. The remaining tests cover
 * object destruction, seeded random numbers and the store file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/main_thread_queue.h"
#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/store/preference_store.h"
#include "support/headless_fixture.h"

namespace {

using cptest::HeadlessTest;

// Notes each hook with the game time it saw.
struct Probe : pf::Component {
  std::vector<std::string>* events;
  std::vector<double> fixed_times, update_times;
  // Steps since the last update. on_update files the count in fixed_per_frame and clears it, so
  // each entry holds the steps that ran before that frame's update.
  int fixed_in_frame = 0;
  std::vector<int> fixed_per_frame;
  explicit Probe(std::vector<std::string>* e) : events(e) {}
  void on_start() override { events->push_back("start"); }
  void on_fixed_step(float) override {
    events->push_back("fixed");
    fixed_times.push_back(engine().time());
    ++fixed_in_frame;
  }
  void on_update(float) override {
    events->push_back("update");
    update_times.push_back(engine().time());
    fixed_per_frame.push_back(fixed_in_frame);
    fixed_in_frame = 0;
  }
};

struct FrameLoop : HeadlessTest {
  std::vector<std::string> events;
  Probe& probe() {
    auto o = scene().create("probe");
    return o->add<Probe>(&events);
  }
};

TEST_F(FrameLoop, A60HzFrameRunsExactlyFour240HzStepsEveryTime) {
  Probe& p = probe();
  step_frames(600);
  ASSERT_EQ(p.fixed_per_frame.size(), 600u);
  // Checked frame by frame, because a rounding drift giving 3 steps in one frame and 5 in the next
  // would leave the total of 2400 unchanged.
  for (size_t i = 0; i < p.fixed_per_frame.size(); ++i) ASSERT_EQ(p.fixed_per_frame[i], 4) << "frame " << i;
  EXPECT_EQ(rt().physics_steps(), 2400u);
  EXPECT_NEAR(engine().time(), 10.0, 1e-6);
}

TEST_F(FrameLoop, GameTimeIsConstantWithinAFrameAndStartComesFirst) {
  Probe& p = probe();
  step_frames(3);
  EXPECT_EQ(events.front(), "start");
  ASSERT_EQ(p.fixed_times.size(), 12u);
  for (int f = 0; f < 3; ++f) {
    for (int k = 0; k < 4; ++k) {
      // Four steps per frame make the index: step 1 of frame 2 is entry 9. The times must be
      // identical, not just close.
      EXPECT_EQ(p.fixed_times[f * 4 + k], p.update_times[f]);
    }
    if (f > 0) {
      EXPECT_GT(p.update_times[f], p.update_times[f - 1]);
    }
  }
}

TEST_F(FrameLoop, ASlowFrameIsCappedSoTheSimulationNeverSpirals) {
  Probe& p = probe();
  rt().frame(5.0f);  // a stall of five seconds
  EXPECT_NEAR(engine().time(), pf::Runtime::kMaxFrameSeconds, 1e-6);
  // 24 steps of 1/240 s are 0.1 s of game time; the full five seconds would have needed 1200.
  EXPECT_EQ(p.fixed_per_frame.at(0), 24);
  rt().frame(-1.0f);  // a clock that went backwards simulates nothing
  // The update hook still runs for this frame, which is why there is a second entry to read.
  EXPECT_EQ(p.fixed_per_frame.at(1), 0);
}

TEST_F(FrameLoop, ShortFramesAccumulateIntoSteps) {
  Probe& p = probe();
  // Eight frames of 1/480 s make 1/60 s, or four steps. The sum is checked because single frames
  // hold either no step or one.
  for (int i = 0; i < 8; ++i) rt().frame(1.0f / 480);  // two frames per step
  int total = 0;
  for (int n : p.fixed_per_frame) total += n;
  EXPECT_EQ(total, 4);
}

TEST_F(FrameLoop, QueuedActionsRunOnTheNextFrameBeforeHooks) {
  probe();
  std::vector<std::string>* ev = &events;
  rt().main_queue().post([ev] { ev->push_back("queued"); });
  step_frames(1);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "queued");
  EXPECT_EQ(events[1], "start");
}

TEST_F(FrameLoop, ObjectsDestroyedDuringAFrameAreGoneAfterIt) {
  auto o = scene().create("doomed");
  scene().destroy(o);
  // destroy() leaves the handle alive until the frame has run, so code later in the same frame can
  // still use the object.
  EXPECT_TRUE(o.alive());
  step_frames(1);
  EXPECT_FALSE(o.alive());
}

TEST_F(FrameLoop, SameSeedSameRandomNumbersAndCosmeticSourceIsSeparate) {
  // The seed is set before the engine is first used in this test.
  options().seed = 99;
  const int a = engine().random->range(0, 1000000);
  const int cosmetic = engine().cosmetic_random->range(0, 1000000);
  pf::HeadlessRuntime other(pf::RuntimeOptions{.seed = 99, .in_memory_store = true});
  // Both are the first draw from their generator, so equal seeds must give equal values.
  EXPECT_EQ(other.engine().random->range(0, 1000000), a);
  EXPECT_NE(a, cosmetic);
}

TEST_F(FrameLoop, StoreLivesInTheDataFolder) {
  // The result is ignored: the call is there to have a runtime before the file is looked for.
  rt();
  EXPECT_TRUE(std::filesystem::exists(data_dir() / std::string(pf::PreferenceStore::kFileName)));
}

}  // namespace
