// The candy ball's contact rules, called directly: what the ball does for each name it
// may touch, in flight and while waiting.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "ball_fixture.h"
#include "support/param_names.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/data/game_session.h"

namespace {

using cptest::ExpectNear;
using pf::Vec3;
using BallTest = cptest::BallTest;

constexpr Vec3 kAt{250, 500, 6.5f};  // off the board plane, to see whether z is put back
constexpr Vec3 kV{-40, -120, 3};

// How far a contact may change the ball. Nothing leaves even the stray z of 6.5; PlaneOnly sets z
// back to 4 and keeps x, y and velocity; Rest also freezes the ball in a hole. Sound is listed
// apart from this, because a contact can play one and still move nothing.
enum class Effect { Nothing, PlaneOnly, Rest };

struct FlightCase {
  const char* name;
  Effect effect;
  const char* sound;  // "" for none
  // Counted from 1, with 0 for no hole. It is both the expected IsWallDown and, less one, the
  // index of the tally entry that must be set.
  int hole = 0;
};

class FlightRule : public cptest::BallTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightRule, ActsOnTheExactName) {
  const FlightCase& c = GetParam();
  Cs_Ball03& ball = MakeBall("Ball_2", {100, 338, 4});
  InFlight(ball, 70, kAt, kV);
  // Read back from the body, so the later comparison is with what it held just before the contact.
  const Vec3 v_before = Body(ball).velocity();
  // The handler is called by hand and no frame is stepped here, so a difference found below comes
  // from the contact rule and not from gravity or a collision.
  ball.on_contact_begin(MakeNamed(c.name));

  EXPECT_EQ(Sound(ball), c.sound);
  switch (c.effect) {
    case Effect::Nothing:
      ExpectNear(Pos(ball), kAt);
      ExpectNear(Body(ball).velocity(), v_before);
      EXPECT_EQ(ball.IsWallDown, 0);
      EXPECT_FALSE(Body(ball).kinematic());
      break;
    case Effect::PlaneOnly:
      ExpectNear(Pos(ball), {kAt.x, kAt.y, 4});
      ExpectNear(Body(ball).velocity(), v_before);
      EXPECT_EQ(ball.IsWallDown, 0);
      EXPECT_FALSE(Body(ball).kinematic());
      break;
    case Effect::Rest:
      // The ball keeps the x it came in with and drops to the resting height: {250, 500, 6.5}
      // becomes {250, 236, 4}.
      ExpectNear(Pos(ball), {kAt.x, 236, 4});
      EXPECT_EQ(ball.IsWallDown, c.hole);
      EXPECT_TRUE(Body(ball).kinematic());
      EXPECT_EQ(Body(ball).locked_axes(), pf::AxisLock::All);
      break;
  }
  // Hole 7 must set entry 6 alone. With hole 0 the index sought is -1, which matches no i, so all
  // sixteen entries must still be 0.
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(Session(engine()).CandyPhase.Hold_Sw[i], i == c.hole - 1 ? 1 : 0) << "tally entry " << i;
}

constexpr const char* kPin = "Sounds/PinBallGame/mar1";
constexpr const char* kMid = "Sounds/PinBallGame/mar11";
constexpr const char* kHole = "Sounds/PinBallGame/mar6";

// Names count only when they match exactly, so near misses sit beside the listed ones: WallDown07
// is hole 7 but WallDown7 is unlisted, and 00 and 17 lie just outside the holes. The left pins
// take both L1 and L01, while R01 has no R1 beside it. gtest wants unique case names in plain
// ASCII letters, digits and underscores, hence the name function at the end.
INSTANTIATE_TEST_SUITE_P(
    Names, FlightRule,
    ::testing::Values(
        FlightCase{"Wall_Right1", Effect::Nothing, ""}, FlightCase{"隔板", Effect::Nothing, ""},
        FlightCase{"釘子L1", Effect::Nothing, kPin}, FlightCase{"釘子L3", Effect::Nothing, kPin},
        FlightCase{"釘子L9", Effect::Nothing, kPin}, FlightCase{"釘子L10", Effect::Nothing, kPin},
        FlightCase{"釘子L12", Effect::Nothing, kPin}, FlightCase{"釘子L01", Effect::Nothing, kPin},
        FlightCase{"釘子R01", Effect::Nothing, kPin}, FlightCase{"釘子m001", Effect::PlaneOnly, kMid},
        FlightCase{"釘子m003", Effect::PlaneOnly, kMid}, FlightCase{"釘子m006", Effect::PlaneOnly, kMid},
        FlightCase{"WallDown01", Effect::Rest, kHole, 1}, FlightCase{"WallDown07", Effect::Rest, kHole, 7},
        FlightCase{"WallDown10", Effect::Rest, kHole, 10}, FlightCase{"WallDown16", Effect::Rest, kHole, 16},
        // Unlisted: only put back on the board plane.
        // The score board's catcher is no catcher here.
        FlightCase{"Wall_Down", Effect::PlaneOnly, ""}, FlightCase{"Wall_Down00", Effect::PlaneOnly, ""},
        FlightCase{"釘子", Effect::PlaneOnly, ""},
        FlightCase{"釘子L13", Effect::PlaneOnly, ""}, FlightCase{"釘子R1", Effect::PlaneOnly, ""},
        FlightCase{"釘子m007", Effect::PlaneOnly, ""}, FlightCase{"WallDown00", Effect::PlaneOnly, ""},
        FlightCase{"WallDown17", Effect::PlaneOnly, ""}, FlightCase{"WallDown7", Effect::PlaneOnly, ""},
        FlightCase{"WallDown1a", Effect::PlaneOnly, ""}, FlightCase{"wall_up", Effect::PlaneOnly, ""},
        FlightCase{"Ball_4_x", Effect::PlaneOnly, ""}, FlightCase{"Ball", Effect::PlaneOnly, ""},
        FlightCase{"Balls_4", Effect::PlaneOnly, ""}, FlightCase{"", Effect::PlaneOnly, ""}),
    [](const ::testing::TestParamInfo<FlightCase>& row) { return cptest::PieceCaseName(row.param.name); });

TEST_F(BallTest, HoleSixteenLogsTheBallNumber) {
  Cs_Ball03& ball = MakeBall("Ball_12", {100, 338, 4});
  ball.ReSetBall(12);
  InFlight(ball, 120, {515, 250, 4}, kV);
  log().clear();
  ball.on_contact_begin(MakeNamed("WallDown16"));
  EXPECT_TRUE(log().contains("BallNum12IsWallDown:16"));
  // By now the ball rests in hole 16; touching another hole must not log a second result.
  ball.on_contact_begin(MakeNamed("WallDown15"));
  EXPECT_FALSE(log().contains_substring("IsWallDown:15"));
}

// Waiting (never launched) balls ignore everything but other balls and the channel floor.
TEST_F(BallTest, WaitingBallStopsOnABall) {
  Cs_Ball03& ball = MakeBall("Ball_5", {100, 338, 4});
  ball.ReSetBall(5);
  ball.on_contact_begin(MakeBall("Ball_6", {140, 338, 4}).object());
  EXPECT_TRUE(Body(ball).kinematic());
  EXPECT_EQ(Sound(ball), "Sounds/PinBallGame/ballhitball");
  // Stopped, but not in a hole: being kinematic alone does not mean the ball has landed.
  EXPECT_EQ(ball.IsWallDown, 0);
}

TEST_F(BallTest, WaitingBallIgnoresAnyOtherName) {
  Cs_Ball03& ball = MakeBall("Ball_5", {100, 338, 4});
  ball.ReSetBall(5);
  // One ball meets all the names with no reset between them, so an effect that lasts would also
  // fail the later rounds. Ball_6_x and Wall_Down00 each extend a name that does count while
  // waiting.
  for (const char* name : {"WallDown05", "Wall_Up", "釘子m001", "釘子L1", "Ball_6_x", "Ball", "Wall_Down00"}) {
    ball.on_contact_begin(MakeNamed(name));
    ExpectNear(Body(ball).velocity(), {0, -95, 0});
    ExpectNear(Pos(ball), {100, 338, 4});
    EXPECT_FALSE(Body(ball).kinematic()) << name;
    EXPECT_EQ(ball.IsWallDown, 0) << name;
  }
  EXPECT_EQ(Sound(ball), "");
  EXPECT_EQ(Session(engine()).CandyPhase.Play_Pa, "");
}

// Ball 0 on the channel floor ends the roll back: on the launcher, and the game is on.
TEST_F(BallTest, ChannelFloorReadiesBallZero) {
  Session(engine()).CandyPhase.ChangePA("PA_Init");
  Cs_Ball03& zero = MakeBall("Ball_0", {80, 338, 4});
  zero.ReSetBall(0);
  // Cleared after the setup, so the phase change found below was logged by the contact.
  log().clear();
  zero.on_contact_begin(MakeNamed("Wall_Down"));
  ExpectNear(Pos(zero), {557, 254, 4});
  EXPECT_TRUE(Body(zero).kinematic());
  // Only rotation is locked here, unlike a ball in a hole, which has every axis locked.
  EXPECT_EQ(Body(zero).locked_axes(), pf::AxisLock::RotZ);
  EXPECT_EQ(Session(engine()).CandyPhase.Play_Pa, "PA_Play");
  EXPECT_TRUE(log().contains("PA_Init->PA_Play"));
}

// The same ball and floor name as above, but in flight: z goes from 5 to 4 and the phase stays
// put. Being launched decides the rule, not the ball's number.
TEST_F(BallTest, LaunchedBallTreatsTheChannelFloorAsUnlisted) {
  Session(engine()).CandyPhase.ChangePA("PA_WaitNext");
  Cs_Ball03& zero = MakeBall("Ball_0", {80, 338, 4});
  zero.ReSetBall(0);
  InFlight(zero, 60, {200, 180, 5}, {10, -50, 0});
  zero.on_contact_begin(MakeNamed("Wall_Down"));
  ExpectNear(Pos(zero), {200, 180, 4});
  ExpectNear(Body(zero).velocity(), {10, -50, 0});
  EXPECT_EQ(Session(engine()).CandyPhase.Play_Pa, "PA_WaitNext");
}

// The name must split at underscores into exactly two parts, the first being Ball in that case.
// The second may be anything, even empty: Ball_ passes, while Ball__7 has three parts and fails.
TEST(BallNames, SplitIntoBallAndOneMorePart) {
  for (const char* yes : {"Ball_7", "Ball_0", "Ball_15", "Ball_", "Ball_x"}) EXPECT_TRUE(Cs_Ball03::IsBallName(yes)) << yes;
  for (const char* no : {"Ball", "Ball_7_x", "Pin_7", "Balls_4", "ball_7", "_Ball", "Ball__7", ""})
    EXPECT_FALSE(Cs_Ball03::IsBallName(no)) << no;
}

}  // namespace
