// The candy ball's operations and its extra force in every physics step.
#include <gtest/gtest.h>

#include "ball_fixture.h"
#include "support/param_names.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace {

using cptest::ExpectNear;
using pf::Vec3;
using BallTest = cptest::BallTest;

// The ball goes back at 100 minus its number, straight down: ball 15 at -85, ball 0 at -100. Hole
// number and falling are set beforehand so that the reset has something to clear, while the axis
// locks must come through unchanged.
TEST_F(BallTest, ReSetBallSendsTheBallBackAtItsOwnSpeed) {
  Cs_Ball03& ball = MakeBall("Ball_15", {515, 338, 4});
  ball.IsWallDown = 7;
  Body(ball).set_falls(true);
  const uint8_t locked = Body(ball).locked_axes();
  log().clear();
  ball.ReSetBall(15);
  EXPECT_EQ(ball.BallNum, 15);
  EXPECT_EQ(ball.IsWallDown, 0);
  EXPECT_FALSE(Body(ball).falls());
  ExpectNear(Body(ball).velocity(), {0, -85, 0});
  EXPECT_FALSE(Body(ball).kinematic());
  EXPECT_EQ(Body(ball).locked_axes(), locked);
  EXPECT_FALSE(ball.canGo);
  EXPECT_EQ(log().texts(), (std::vector<std::string>{"Ball_15 OK"}));

  Cs_Ball03& zero = MakeBall("Ball_0", {80, 338, 4});
  zero.ReSetBall(0);
  ExpectNear(Body(zero).velocity(), {0, -100, 0});
}

// ReSetBall leaves both switches alone, so a ball that was launched or held stays so until
// something else changes it.
TEST_F(BallTest, ReSetBallKeepsTheKinematicSwitchAndCanGo) {
  Cs_Ball03& ball = MakeBall("Ball_3", {167, 338, 4});
  ball.ReadyFire();
  ball.Ball_Fire(60);
  Body(ball).set_kinematic(true);
  ball.ReSetBall(3);
  EXPECT_TRUE(Body(ball).kinematic());
  EXPECT_TRUE(ball.canGo);
}

TEST_F(BallTest, ReadyFireHoldsTheBallOnTheLauncherFreeToLeaveThePlane) {
  Cs_Ball03& ball = MakeBall("Ball_2", {138, 338, 4});
  ball.IsWallDown = 99;
  // Locks everything first, so finding just RotZ afterwards proves that ReadyFire replaces the
  // locks rather than adding to them.
  Body(ball).lock_axes(pf::AxisLock::All);
  ball.ReadyFire();
  ExpectNear(Pos(ball), {557, 254, 4});
  EXPECT_TRUE(Body(ball).kinematic());
  EXPECT_EQ(Body(ball).locked_axes(), pf::AxisLock::RotZ);
  EXPECT_EQ(ball.IsWallDown, 0);
  // Being kinematic, the ball must not sink under gravity while it waits.
  step_frames(3);
  ExpectNear(Pos(ball), {557, 254, 4});
}

// One physics step of a launched ball with no gravity, starting at rest, at `at`: the
// speed it gains is the extra force over the mass for one step.
struct ForceCase {
  // Where the ball is put before the step; its position decides which force applies.
  Vec3 at;
  bool launched;
  float force_y;    // expected extra force
  float mass_after; // mass 2 before the step
};

class ExtraForce : public cptest::BallTest, public ::testing::WithParamInterface<ForceCase> {};

// Gravity and starting speed are zeroed, so the speed gained is force / mass * step. At {300, 500}
// that is -700 / 1 per unit of time, at {557, 300} it is -100 / 2 = -50.
TEST_P(ExtraForce, DependsOnTheFieldWithStrictBounds) {
  const ForceCase& c = GetParam();
  constexpr int kPower = 70;
  Cs_Ball03& ball = MakeBall("Ball_1", {109, 338, 4});
  step_frames(1);  // the ball's first frame: its hooks run from now on
  if (c.launched) {
    ball.ReadyFire();
    ball.Ball_Fire(kPower);
  }
  rt().physics().set_gravity({0, 0, 0});
  Body(ball).set_mass(2);
  Body(ball).teleport(c.at);
  // Clears the launch speed as well, so kPower has no part in the result.
  Body(ball).set_velocity({0, 0, 0});
  // The fixed-step hooks add the force and the physics step turns it into speed; in the other
  // order the speed would still be zero when read.
  scene().run_fixed_step(pf::PhysicsWorld::kStepSeconds);
  rt().physics().step();
  const float dv = Body(ball).velocity().y;
  EXPECT_NEAR(dv, c.force_y / c.mass_after * pf::PhysicsWorld::kStepSeconds, 1e-3f);
  // Inside the field the step also drops the mass from 2 to 1; elsewhere it stays 2.
  EXPECT_EQ(Body(ball).mass(), c.mass_after);
  EXPECT_NEAR(Body(ball).velocity().x, 0, 1e-4f);
}

// The strong force needs x below 430 and y strictly between 400 and 680. The cases sit on both
// sides of these bounds: y 400.1 gets -700, y 400 gets -150. From x 430 on the force is -100.
INSTANTIATE_TEST_SUITE_P(
    Positions, ExtraForce,
    ::testing::Values(ForceCase{{300, 500, 4}, true, -700, 1}, ForceCase{{429.9f, 679.9f, 4}, true, -700, 1},
                      ForceCase{{100, 400.1f, 4}, true, -700, 1}, ForceCase{{430, 500, 4}, true, -100, 2},
                      ForceCase{{557, 300, 4}, true, -100, 2}, ForceCase{{100, 400, 4}, true, -150, 2},
                      ForceCase{{100, 680, 4}, true, -150, 2}, ForceCase{{100, 300, 4}, true, -150, 2},
                      ForceCase{{100, 850, 4}, true, -150, 2},
                      // Never launched: no extra force anywhere.
                      ForceCase{{300, 500, 4}, false, 0, 2}, ForceCase{{557, 300, 4}, false, 0, 2},
                      ForceCase{{100, 300, 4}, false, 0, 2}),
    [](const ::testing::TestParamInfo<ForceCase>& row) {
      return cptest::PointCaseName(row.param.at) + (row.param.launched ? "Launched" : "Waiting");
    });

}  // namespace
