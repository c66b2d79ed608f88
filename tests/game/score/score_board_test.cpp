// The score board with real contacts: counted holes, uncounted holes and the catcher, the
// bar that moves and knocks balls about, and the roll back to the launcher at a game start.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "game/data/game_session.h"
#include "game/score/cs_bar_move.h"
#include "game/score/score_board_layout.h"
#include "platform/scene/scene.h"
#include "score_fixture.h"

namespace {

using cptest::ExpectNear;
using pf::Vec3;

class ScoreBoardTest : public cptest::ScoreBallTest {
 protected:
  ScoreBoardTest() {
    pf::Object& screen = *scene().create("Play_ScoreBall").get();
    refs = score_board::BuildPlayfield(screen);
  }
  // Drops a launched ball into cup n from just above it.
  Cs_ScoreBall& DropInto(int n, const std::string& name) {
    Cs_ScoreBall& b = MakeBall(name, {score_board::StartX(0), 243, 4});
    InFlight(b, 100, {score_board::CupX(n) + 1.5f, 290, 4}, {0, -150, 0});
    return b;
  }

  score_board::PlayfieldRefs refs;
};

TEST_F(ScoreBoardTest, CarriesEveryColliderTheBallActsOn) {
  std::map<std::string, int> count = ColliderCounts();
  std::vector<std::string> once = SharedSingleColliders();
  once.push_back("Bar");
  for (const std::string& name : once) EXPECT_EQ(count[name], 1) << name;
  EXPECT_GE(count["Wall_Up"], 1);
  EXPECT_GE(count["Wall_Down00"], 1);
  EXPECT_EQ(count["隔板"], 15);
}

TEST_F(ScoreBoardTest, HiddenCupFloorsAreNotTheChannelFloor) {
  pf::Object& floors = *refs.Wall_Down.get();
  EXPECT_EQ(floors.find_child("Wall_Down"), nullptr);
  EXPECT_NE(floors.find_child("Wall_Down00"), nullptr);
  floors.set_shown(false);
  pf::Object* channel = scene().find("Wall_Down");
  ASSERT_NE(channel, nullptr);
  EXPECT_TRUE(channel->shown());
}

// Each cup holds the ball that drops in at the rest height: holes 1 to 10 count it once,
// the others hold it uncounted, the catching cups as 99.
TEST_F(ScoreBoardTest, EveryCupHoldsTheBallThatDropsIn) {
  std::array<Cs_ScoreBall*, 16> balls{};
  for (int n = 1; n <= 16; ++n) {
    balls[n - 1] = &DropInto(n, "Ball_" + std::to_string(n - 1));
    ASSERT_TRUE(StepUntil(2, [&] { return balls[n - 1]->IsWallDown != 0; })) << "cup " << n;
  }
  step_frames(30);
  for (int n = 1; n <= 16; ++n) {
    Cs_ScoreBall& b = *balls[n - 1];
    EXPECT_EQ(b.IsWallDown, n >= score_board::kFirstCaughtCup ? 99 : n) << "cup " << n;
    ExpectNear(Pos(b), {score_board::CupX(n) + 1.5f, 238, 4}, 1.0f);
    EXPECT_TRUE(Body(b).kinematic());
    EXPECT_EQ(Sound(b), n <= 10 ? "Sounds/line" : "Sounds/PinBallGame/mar6") << "cup " << n;
  }
  for (int n = 1; n <= 16; ++n)
    EXPECT_EQ(Session(engine()).ScorePhase.Hold_Sw[n - 1], n <= 10 ? 1 : 0) << "hole " << n;
}

// A second ball over a filled cup: in the stacking zone it stacks on the first and is not
// counted; right of it the cup takes it as the hole's second ball.
TEST_F(ScoreBoardTest, SecondBallStacksOnTheLeftAndCountsOnTheRight) {
  Cs_ScoreBall& left1 = DropInto(2, "Ball_0");
  Cs_ScoreBall& right1 = DropInto(10, "Ball_1");
  ASSERT_TRUE(StepUntil(2, [&] { return left1.IsWallDown && right1.IsWallDown; }));
  Cs_ScoreBall& left2 = DropInto(2, "Ball_2");
  Cs_ScoreBall& right2 = DropInto(10, "Ball_3");
  ASSERT_TRUE(StepUntil(3, [&] { return left2.IsWallDown && right2.IsWallDown; }));
  EXPECT_EQ(left2.IsWallDown, 99);
  EXPECT_GT(Pos(left2).y, Pos(left1).y + 15) << "stacked on top of the first ball";
  EXPECT_EQ(Session(engine()).ScorePhase.Hold_Sw[1], 1);
  EXPECT_EQ(right2.IsWallDown, 10);
  EXPECT_EQ(Session(engine()).ScorePhase.Hold_Sw[9], 2);
}

// The bar slides on its own as the frames go by, its body with it, and a ball dropped on
// it is knocked off and ends in a cup.
TEST_F(ScoreBoardTest, TheBarSlidesAndKnocksBallsOff) {
  pf::Object& bar = *refs.bar.get();
  const Vec3 start = bar.position();
  step_frames(20);
  EXPECT_LT(bar.position().x, start.x - 5);
  EXPECT_EQ(bar.position().y, start.y);
  EXPECT_EQ(bar.get<pf::RigidBody>()->position().x, bar.position().x);

  Cs_ScoreBall& b = MakeBall("Ball_0", {score_board::StartX(0), 243, 4});
  InFlight(b, 100, {bar.position().x + 10, bar.position().y + 30, 4}, {0, -50, 0});
  ASSERT_TRUE(StepUntil(6, [&] { return b.IsWallDown != 0; })) << "came to rest in a cup";
  EXPECT_NEAR(Pos(b).y, 238, 1e-3f);
}

// A game start as the controller does it: the fresh balls wait still in cups 1 to 10, then
// drop through the opened cups, ball 0 reaches the launcher and starts the play phase, and
// the rest queue in the channel.
TEST_F(ScoreBoardTest, GameStartRollsTheBallsBackToTheLauncher) {
  std::array<Cs_ScoreBall*, score_board::kBalls> balls{};
  for (int i = 0; i < score_board::kBalls; ++i)
    balls[i] = &MakeBall("Ball_" + std::to_string(i), {score_board::StartX(i), score_board::kStartRowY, 4});
  Session(engine()).ScorePhase.ChangePA("PA_Init");
  step_seconds(1);
  for (int i = 0; i < score_board::kBalls; ++i) ExpectNear(Pos(*balls[i]), {score_board::StartX(i), 243, 4});

  rt().physics().set_gravity({0, -110, 0});
  refs.Wall_Down->set_shown(false);
  for (int i = 0; i < score_board::kBalls; ++i) balls[i]->ReSetBall(i);
  Session(engine()).ScorePhase.ChangePA("PA_WaitIniBall");
  ASSERT_TRUE(StepUntil(4, [this] { return Session(engine()).ScorePhase.Play_Pa == "PA_Play"; }));
  step_seconds(3);
  ExpectNear(Pos(*balls[0]), {557, 254, 4});
  EXPECT_TRUE(Body(*balls[0]).kinematic());
  ExpectQueuedInTheChannel(balls);
  for (int h : Session(engine()).ScorePhase.Hold_Sw) EXPECT_EQ(h, 0);
}

}  // namespace
