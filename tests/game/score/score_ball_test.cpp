// The score ball's operations and contact rules, called directly: where they differ from
// the candy ball (rest height, counted holes, the catcher, the waiting rules, reset and
// launcher) and what they keep.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/data/game_session.h"
#include "score_fixture.h"
#include "support/param_names.h"

namespace {

using cptest::ExpectNear;
using pf::Vec3;
using ScoreBallTest = cptest::ScoreBallTest;

constexpr Vec3 kAt{250, 500, 6.5f};  // off the board plane, to see that nothing puts z back
constexpr Vec3 kV{-40, -120, 0};

constexpr const char* kPin = "Sounds/PinBallGame/mar1";
constexpr const char* kMid = "Sounds/PinBallGame/mar11";
constexpr const char* kHole = "Sounds/PinBallGame/mar6";
constexpr const char* kLine = "Sounds/line";

// Untouched: the ball goes on as it was. Held: at (x at contact, 238, 4), frozen and
// kinematic with `rest` in IsWallDown, counted in the tally when `counted`.
enum class Effect { Untouched, Held };

struct FlightCase {
  const char* name;
  Effect effect;
  const char* sound;  // "" for none
  int rest = 0;
  bool counted = false;
};

class FlightRule : public ScoreBallTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightRule, ActsOnTheExactName) {
  const FlightCase& c = GetParam();
  Cs_ScoreBall& ball = MakeBall("Ball_2", {138, 243, 4});
  InFlight(ball, 70, kAt, kV);
  log().clear();
  ball.on_contact_begin(MakeNamed(c.name));

  EXPECT_EQ(Sound(ball), c.sound);
  EXPECT_EQ(ball.IsWallDown, c.rest);
  if (c.effect == Effect::Untouched) {
    ExpectNear(Pos(ball), kAt);
    ExpectNear(Body(ball).velocity(), kV);
    EXPECT_FALSE(Body(ball).kinematic());
    EXPECT_TRUE(log().texts().empty());
  } else {
    ExpectNear(Pos(ball), {kAt.x, 238, 4});
    EXPECT_TRUE(Body(ball).kinematic());
    EXPECT_EQ(Body(ball).locked_axes(), pf::AxisLock::All);
    EXPECT_EQ(log().texts(), (std::vector<std::string>{"IsWallDown:" + std::to_string(c.rest)}));
  }
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Session(engine()).ScorePhase.Hold_Sw[i], c.counted && i == c.rest - 1 ? 1 : 0)
        << "tally entry " << i;
  // The other game's board never moves.
  for (int h : Session(engine()).CandyPhase.Hold_Sw) EXPECT_EQ(h, 0);
  EXPECT_EQ(Session(engine()).CandyPhase.Play_Pa, "");
}

INSTANTIATE_TEST_SUITE_P(
    Names, FlightRule,
    ::testing::Values(
        FlightCase{"Wall_Right1", Effect::Untouched, ""}, FlightCase{"隔板", Effect::Untouched, ""},
        FlightCase{"釘子L3", Effect::Untouched, kPin}, FlightCase{"釘子L12", Effect::Untouched, kPin},
        FlightCase{"釘子L01", Effect::Untouched, kPin}, FlightCase{"釘子R01", Effect::Untouched, kPin},
        // The m pins and unlisted names run the capture rule, which leaves a ball that is
        // not at rest exactly where it is (z included).
        FlightCase{"釘子m001", Effect::Untouched, kMid}, FlightCase{"釘子m006", Effect::Untouched, kMid},
        FlightCase{"Wall_Down", Effect::Untouched, ""}, FlightCase{"釘子", Effect::Untouched, ""},
        FlightCase{"Bar", Effect::Untouched, ""}, FlightCase{"WallDown00", Effect::Untouched, ""},
        FlightCase{"WallDown17", Effect::Untouched, ""}, FlightCase{"Wall_Down0", Effect::Untouched, ""},
        FlightCase{"Ball_4_x", Effect::Untouched, ""}, FlightCase{"", Effect::Untouched, ""},
        // Holes 1 to 10 count and end on the line sound; 11 to 16 hold without counting.
        FlightCase{"WallDown01", Effect::Held, kLine, 1, true}, FlightCase{"WallDown02", Effect::Held, kLine, 2, true},
        FlightCase{"WallDown07", Effect::Held, kLine, 7, true}, FlightCase{"WallDown10", Effect::Held, kLine, 10, true},
        FlightCase{"WallDown11", Effect::Held, kHole, 11}, FlightCase{"WallDown15", Effect::Held, kHole, 15},
        FlightCase{"WallDown16", Effect::Held, kHole, 16},
        // The catcher holds the ball as 99, uncounted.
        FlightCase{"Wall_Down00", Effect::Held, kHole, 99}),
    [](const ::testing::TestParamInfo<FlightCase>& row) { return cptest::PieceCaseName(row.param.name); });

TEST_F(ScoreBallTest, ABallNameWithoutAScoreBallNeverStacks) {
  Cs_ScoreBall& ball = MakeBall("Ball_9", {341, 243, 4});
  InFlight(ball, 90, {300, 500, 4}, kV);
  ball.on_contact_begin(MakeNamed("Ball_4"));
  EXPECT_EQ(ball.IsWallDown, 0);
  EXPECT_FALSE(Body(ball).kinematic());
  ExpectNear(Pos(ball), {300, 500, 4});
}

// Waiting (never launched) balls: other balls and the catcher stop them, the channel floor
// pushes them on, and ball 0 puts itself on the launcher without clearing anything.
TEST_F(ScoreBallTest, WaitingBallStopsOnABallOrTheCatcherOnly) {
  Cs_ScoreBall& ball = MakeBall("Ball_5", {225, 243, 4});
  ball.ReSetBall(5);
  for (const char* name : {"WallDown05", "Wall_Up", "釘子m001", "釘子L1", "Ball_6_x", "Ball", "Bar"}) {
    ball.on_contact_begin(MakeNamed(name));
    ExpectNear(Body(ball).velocity(), {0, -95, 0});
    EXPECT_FALSE(Body(ball).kinematic()) << name;
  }
  EXPECT_EQ(Sound(ball), "");
  ball.on_contact_begin(MakeNamed("Wall_Down00"));
  EXPECT_TRUE(Body(ball).kinematic());
  EXPECT_EQ(Sound(ball), "");
  EXPECT_EQ(ball.IsWallDown, 0);
  for (int h : Session(engine()).ScorePhase.Hold_Sw) EXPECT_EQ(h, 0);

  Cs_ScoreBall& next = MakeBall("Ball_6", {254, 243, 4});
  next.ReSetBall(6);
  next.on_contact_begin(ball.object());
  EXPECT_TRUE(Body(next).kinematic());
  EXPECT_EQ(Sound(next), "Sounds/PinBallGame/ballhitball");
}

// Ball 0 on the channel floor ends the roll back, keeping its rest state and freezes.
TEST_F(ScoreBallTest, ChannelFloorReadiesBallZero) {
  Session(engine()).ScorePhase.ChangePA("PA_WaitIniBall");
  Cs_ScoreBall& zero = MakeBall("Ball_0", {80.2f, 243, 4});
  zero.ReSetBall(0);
  zero.IsWallDown = 3;  // left as it is: the launcher is reached without ReadyFire
  Body(zero).lock_axes(pf::AxisLock::PosZ | pf::AxisLock::RotX);
  Body(zero).teleport({90, 175, 4.5f});
  log().clear();
  zero.on_contact_begin(MakeNamed("Wall_Down"));
  ExpectNear(Pos(zero), {557, 254, 4.5f});
  EXPECT_TRUE(Body(zero).kinematic());
  EXPECT_EQ(zero.IsWallDown, 3);
  EXPECT_EQ(Body(zero).locked_axes(), pf::AxisLock::PosZ | pf::AxisLock::RotX);
  EXPECT_EQ(Session(engine()).ScorePhase.Play_Pa, "PA_Play");
  EXPECT_TRUE(log().contains("PA_WaitIniBall->PA_Play"));
  EXPECT_EQ(Session(engine()).CandyPhase.Play_Pa, "");
}

TEST_F(ScoreBallTest, ReSetBallMakesAStillBallFallAtItsOwnSpeed) {
  Cs_ScoreBall& ball = MakeBall("Ball_9", {341.3f, 243, 4});
  ASSERT_TRUE(Body(ball).kinematic()) << "fresh balls wait still in the start row";
  ball.IsWallDown = 99;
  Body(ball).set_falls(false);
  log().clear();
  ball.ReSetBall(9);
  EXPECT_EQ(ball.BallNum, 9);
  EXPECT_EQ(ball.IsWallDown, 0);
  EXPECT_FALSE(Body(ball).kinematic());
  EXPECT_TRUE(Body(ball).falls());
  ExpectNear(Body(ball).velocity(), {0, -91, 0});
  EXPECT_FALSE(ball.canGo);
  EXPECT_EQ(log().texts(), (std::vector<std::string>{"Ball_9 OK"}));
}

TEST_F(ScoreBallTest, ReadyFireKeepsTheRestStateAndTheFreezes) {
  Cs_ScoreBall& ball = MakeBall("Ball_2", {138, 243, 4});
  InFlight(ball, 90, {138, 260, 4}, kV);
  ball.on_contact_begin(MakeNamed("WallDown03"));
  ASSERT_EQ(ball.IsWallDown, 3);
  ball.ReadyFire();
  ExpectNear(Pos(ball), {557, 254, 4});
  EXPECT_TRUE(Body(ball).kinematic());
  EXPECT_EQ(ball.IsWallDown, 3);
  EXPECT_EQ(Body(ball).locked_axes(), pf::AxisLock::All);
}

// The extra force of a physics step, on a ball that looks its body up each time.
struct ForceCase {
  Vec3 at;
  bool launched;
  float force_y;
};

class ExtraForce : public ScoreBallTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ExtraForce, DependsOnTheField) {
  const ForceCase& c = GetParam();
  Cs_ScoreBall& ball = MakeBall("Ball_1", {109, 243, 4});
  step_frames(1);
  ball.ReSetBall(1);
  if (c.launched) {
    ball.ReadyFire();
    ball.Ball_Fire(70);
  }
  rt().physics().set_gravity({0, 0, 0});
  Body(ball).teleport(c.at);
  Body(ball).set_velocity({0, 0, 0});
  scene().run_fixed_step(pf::PhysicsWorld::kStepSeconds);
  rt().physics().step();
  EXPECT_NEAR(Body(ball).velocity().y, c.force_y * pf::PhysicsWorld::kStepSeconds, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Positions, ExtraForce,
                         ::testing::Values(ForceCase{{300, 500, 4}, true, -700}, ForceCase{{430, 500, 4}, true, -100},
                                           ForceCase{{100, 400, 4}, true, -150}, ForceCase{{300, 500, 4}, false, 0}),
                         [](const ::testing::TestParamInfo<ForceCase>& row) {
                           return cptest::PointCaseName(row.param.at) + (row.param.launched ? "Launched" : "Waiting");
                         });

}  // namespace
