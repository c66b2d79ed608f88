// The candy board with real contacts: holes and their tally, stacking, the roll back to
// the launcher at a game start, and what the launch power does.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "ball_fixture.h"
#include "game/candy/candy_board_layout.h"
#include "game/candy/cs_play_candy_ball.h"
#include "game/data/game_session.h"
#include "platform/scene/scene.h"

namespace {

using cptest::ExpectNear;
using pf::Vec3;

class BoardTest : public cptest::BallTest {
 protected:
  BoardTest() {
    pf::Object& screen = *scene().create("Play_CandyBall").get();
    refs = candy_board::BuildPlayfield(screen);
  }

  // The sixteen balls of a game in the start row, as the controller makes them.
  void MakeGameBalls() {
    for (int i = 0; i < 16; ++i)
      balls[i] = &MakeBall("Ball_" + std::to_string(i), {candy_board::CupX(i + 1), candy_board::kStartRowY, 4});
  }
  // A paid game start: flight gravity off, cups opened, every ball reset.
  void RestartBalls() {
    rt().physics().set_gravity({0, -110, 0});
    refs.Wall_Down->set_shown(false);
    for (int i = 0; i < 16; ++i) balls[i]->ReSetBall(i);
  }
  // Drops a launched ball into cup n from just above it.
  Cs_Ball03& DropInto(int n, const std::string& name) {
    Cs_Ball03& b = MakeBall(name, {candy_board::CupX(n), 338, 4});
    InFlight(b, 100, {candy_board::CupX(n) + 1.5f, 290, 4}, {0, -150, 0});
    return b;
  }

  candy_board::PlayfieldRefs refs;
  std::array<Cs_Ball03*, 16> balls{};
};

TEST_F(BoardTest, CarriesEveryColliderTheBallActsOn) {
  std::map<std::string, int> count = ColliderCounts();
  for (const std::string& name : SharedSingleColliders()) EXPECT_EQ(count[name], 1) << name;
  EXPECT_GE(count["Wall_Up"], 1);
  EXPECT_EQ(count["隔板"], 15);
}

TEST_F(BoardTest, HiddenCupFloorsAreNotTheChannelFloor) {
  pf::Object& floors = *refs.Wall_Down.get();
  EXPECT_EQ(floors.find_child("Wall_Down"), nullptr);
  for (int n = 1; n <= 16; ++n)
    EXPECT_NE(floors.find_child(std::string("WallDown") + (n < 10 ? "0" : "") + std::to_string(n)), nullptr) << n;
  floors.set_shown(false);
  pf::Object* channel = scene().find("Wall_Down");
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->shown());
}

// Each cup is its own hole: a ball dropping in rests there at the rest height and counts
// once, however long it stays in touch.
TEST_F(BoardTest, EveryHoleCountsTheBallThatDropsIn) {
  for (int n = 1; n <= 16; ++n) {
    Cs_Ball03& b = DropInto(n, "Ball_" + std::to_string(n - 1));
    ASSERT_TRUE(StepUntil(2, [&] { return b.IsWallDown != 0; })) << "hole " << n;
    step_frames(30);
    EXPECT_EQ(b.IsWallDown, n);
    ExpectNear(Pos(b), {candy_board::CupX(n) + 1.5f, 236, 4}, 1.0f);
    EXPECT_TRUE(Body(b).kinematic());
  }
  for (int n = 1; n <= 16; ++n) EXPECT_EQ(Session(engine()).CandyPhase.Hold_Sw[n - 1], 1) << "hole " << n;
}

// A second ball over a filled cup: in the stacking zone it stacks on the first and is not
// counted; right of it the cup takes it as the hole's second ball.
TEST_F(BoardTest, SecondBallStacksOnTheLeftAndCountsOnTheRight) {
  Cs_Ball03& left1 = DropInto(4, "Ball_0");
  Cs_Ball03& right1 = DropInto(13, "Ball_1");
  ASSERT_TRUE(StepUntil(2, [&] { return left1.IsWallDown && right1.IsWallDown; }));
  Cs_Ball03& left2 = DropInto(4, "Ball_2");
  Cs_Ball03& right2 = DropInto(13, "Ball_3");
  ASSERT_TRUE(StepUntil(3, [&] { return left2.IsWallDown && right2.IsWallDown; }));
  EXPECT_EQ(left2.IsWallDown, 99);
  EXPECT_GT(Pos(left2).y, Pos(left1).y + 15) << "stacked on top of the first ball";
  EXPECT_EQ(Session(engine()).CandyPhase.Hold_Sw[3], 1);
  EXPECT_EQ(right2.IsWallDown, 13);
  EXPECT_EQ(Session(engine()).CandyPhase.Hold_Sw[12], 2);
}

// A game start as the controller does it: the balls drop through the opened cups, ball 0
// reaches the launcher and starts the play phase, the rest queue in the channel.
TEST_F(BoardTest, GameStartRollsTheBallsBackToTheLauncher) {
  MakeGameBalls();
  Session(engine()).CandyPhase.ChangePA("PA_Init");
  step_frames(1);
  log().clear();
  RestartBalls();
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(log().contains("Ball_" + std::to_string(i) + " OK")) << i;
  ASSERT_TRUE(StepUntil(4, [this] { return Session(engine()).CandyPhase.Play_Pa == "PA_Play"; }));
  EXPECT_TRUE(log().contains("PA_Init->PA_Play"));
  step_seconds(3);
  ExpectNear(Pos(*balls[0]), {557, 254, 4});
  EXPECT_TRUE(Body(*balls[0]).kinematic());
  ExpectQueuedInTheChannel(balls);
  EXPECT_EQ(Session(engine()).CandyPhase.Play_Pa, "PA_Play");
}

// The launcher tests the controller relies on: the weakest launch falls back below the
// launcher, strong ones leave the lane into the field and come to rest.
struct LaunchCase {
  int power;
  bool falls_back;
};

class Launch : public BoardTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launch, FallsBackOrLeavesTheLaneAndRests) {
  Cs_Ball03& b = MakeBall("Ball_0", {80, 338, 4});
  b.ReadyFire();
  step_frames(1);
  b.Ball_Fire(GetParam().power);
  if (GetParam().falls_back) {
    ASSERT_TRUE(StepUntil(4, [&] { return Pos(b).x > 540 && Pos(b).y < 248; }));
    step_seconds(2);
    EXPECT_GT(Pos(b).x, 540);
    EXPECT_LT(Pos(b).y, 248) << "settled on the launcher";
    EXPECT_LT(Body(b).velocity().length(), 1.0f);
    EXPECT_EQ(b.IsWallDown, 0);
    return;
  }
  ASSERT_TRUE(StepUntil(4, [&] { return Pos(b).x < 540 && Pos(b).y < 610; })) << "left the lane";
  ASSERT_TRUE(StepUntil(10, [&] { return b.IsWallDown > 0; })) << "came to rest";
  EXPECT_GE(b.IsWallDown, 1);
  EXPECT_LE(b.IsWallDown, 16);
}

INSTANTIATE_TEST_SUITE_P(Powers, Launch,
                         ::testing::Values(LaunchCase{40, true}, LaunchCase{55, true}, LaunchCase{85, false},
                                           LaunchCase{100, false}, LaunchCase{121, false}, LaunchCase{157, false}),
                         [](const ::testing::TestParamInfo<LaunchCase>& p) { return "power" + std::to_string(p.param.power); });

}  // namespace
