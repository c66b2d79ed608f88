// The moving bar: one unit a step, at most one step a frame and only when more than
// 0.02 s passed since the last, turning at 7 and -45, y and z put back at every step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/score/cs_bar_move.h"
#include "support/headless_fixture.h"

namespace {

using pf::Vec3;

class BarMoveTest : public cptest::HeadlessTest {
 protected:
  // A bar at local x `x` on a rail object, started by its first frame.
  Cs_BarMove& MakeBar(float x) {
    pf::Object& rail = *scene().create("BarRail").get();
    rail.set_position({259, 367, 4});
    bar_ = scene().create("Bar", &rail);
    bar_->set_local_position({x, 5, -2});
    Cs_BarMove& move = bar_->add<Cs_BarMove>();
    step_frames(1);  // starts it; this frame's time is the stamp
    return move;
  }
  pf::Object& Bar() { return *bar_.get(); }
  float X() { return Bar().local_position().x; }
  // Sets the clock to `t` and runs the bar's frame, as a frame at that time would.
  void FrameAt(Cs_BarMove& move, double t) {
    engine().clock.time = t;
    move.on_update(0);
  }
  // The bar's x after each of `n` frames, each well past the step time.
  std::vector<float> Steps(Cs_BarMove& move, int n) {
    std::vector<float> xs;
    double t = engine().clock.time;
    for (int i = 0; i < n; ++i) {
      t += 0.05;
      FrameAt(move, t);
      xs.push_back(X());
    }
    return xs;
  }

 private:
  pf::ObjectRef bar_;
};

std::vector<float> Range(float from, float to) {
  std::vector<float> xs;
  const float step = from < to ? 1.0f : -1.0f;
  for (float x = from; step > 0 ? x <= to : x >= to; x += step) xs.push_back(x);
  return xs;
}

std::vector<float> Join(std::initializer_list<std::vector<float>> parts) {
  std::vector<float> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct TurnCase {
  const char* label;
  float start;
  std::vector<float> expected;
};

class BarTurns : public BarMoveTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(BarTurns, FollowsTheTurningRules) {
  const TurnCase& c = GetParam();
  Cs_BarMove& move = MakeBar(c.start);
  EXPECT_EQ(Steps(move, static_cast<int>(c.expected.size())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, BarTurns,
    ::testing::Values(
        // Left to -45, a step in place, back up to 7, then to 6 at once on the turning step.
        TurnCase{"from0", 0, Join({Range(-1, -45), {-45}, Range(-44, 7), {6, 5}})},
        // Non-integer: the turning points are the first values at or beyond the bounds.
        TurnCase{"from3_5", 3.5f, Join({Range(2.5f, -45.5f), {-45.5f}, Range(-44.5f, 7.5f), {6.5f}})},
        // Left of the range: the first step only turns the bar.
        TurnCase{"fromMinus60", -60, Join({{-60}, Range(-59, 7), {6}})},
        // Right of the range: it moves left first, as it starts out.
        TurnCase{"from20", 20, Join({Range(19, -45), {-45}, Range(-44, -40)})}),
    [](const ::testing::TestParamInfo<TurnCase>& row) { return std::string(row.param.label); });

// From 7 moving right, a whole cycle takes 105 steps and ends where it began.
TEST_F(BarMoveTest, OneCycleFromTheRightBoundTakes105Steps) {
  Cs_BarMove& move = MakeBar(-45);
  const std::vector<float> warm = Steps(move, 53);  // turns at -45, then up to 7
  ASSERT_EQ(warm.back(), 7);
  const std::vector<float> cycle = Steps(move, 105);
  EXPECT_EQ(cycle, Join({Range(6, -45), {-45}, Range(-44, 7)}));
}

TEST_F(BarMoveTest, AFrameExactlyAStepAfterTheLastDoesNotStep) {
  Cs_BarMove& move = MakeBar(0);
  FrameAt(move, 1.0);
  ASSERT_EQ(X(), -1);
  // Exactly 0.02 s later in the game's own clock arithmetic: no step.
  FrameAt(move, static_cast<double>(1.0f + Cs_BarMove::kStepSeconds));
  EXPECT_EQ(X(), -1);
  // The next frame, a hair later, steps.
  FrameAt(move, 1.0201);
  EXPECT_EQ(X(), -2);
}

TEST_F(BarMoveTest, ALateFrameStepsOnceAndTheClockRestartsFromIt) {
  Cs_BarMove& move = MakeBar(0);
  FrameAt(move, 5.0);  // 5 s late: still one step
  EXPECT_EQ(X(), -1);
  FrameAt(move, 5.015);  // 0.015 s after that frame, not after an imagined schedule
  EXPECT_EQ(X(), -1);
  FrameAt(move, 5.025);
  EXPECT_EQ(X(), -2);
}

TEST_F(BarMoveTest, RealFramesStepAtMostOncePerFrame) {
  Cs_BarMove& move = MakeBar(0);
  (void)move;
  // 60 frames a second, a step needs more than 0.02 s: every second frame steps.
  step_frames(60);
  EXPECT_NEAR(X(), -30, 1);
  rt().frame(0.5f);  // a long frame: one step only
  EXPECT_NEAR(X(), -31, 1);
}

TEST_F(BarMoveTest, YAndZAreAppliedAgainAtEveryStep) {
  Cs_BarMove& move = MakeBar(0);
  Bar().set_local_position({0, 40, 9});
  FrameAt(move, 1.0);
  EXPECT_EQ(Bar().local_position(), (Vec3{-1, 5, -2}));
  // Moved in x from outside: the bar goes on from its own record.
  Bar().set_local_position({30, 5, -2});
  FrameAt(move, 2.0);
  EXPECT_EQ(Bar().local_position(), (Vec3{-2, 5, -2}));
}

TEST_F(BarMoveTest, DelayTimeChecksAreStrict) {
  Cs_BarMove& move = MakeBar(0);
  engine().clock.time = 3.0;
  move.DelayTime_Zero();
  EXPECT_FALSE(move.DelayTime_Chk(0.5f));
  engine().clock.time = 3.5;
  EXPECT_FALSE(move.DelayTime_Chk(0.5f));
  engine().clock.time = 3.51;
  EXPECT_TRUE(move.DelayTime_Chk(0.5f));
}

}  // namespace
