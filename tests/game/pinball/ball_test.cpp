// What the balls of both games do alike, run once per game: a new ball, the launch, the
// top rail, stacking on a resting ball, and a hole tally that cannot grow further.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/candy/ball_fixture.h"
#include "game/candy/candy_board_layout.h"
#include "game/data/game_session.h"
#include "game/pinball/pin_ball.h"
#include "game/score/score_board_layout.h"
#include "game/score/score_fixture.h"
#include "platform/audio/audio_source.h"

namespace {

using cptest::ExpectNear;
using pf::Vec3;

// Each game's ball with its start row and its own phase board in the run's session.
struct CandyBall : cptest::CandyBoard {
  static constexpr const char* kName = "Candy";
  // Readied on the launcher, the candy ball is free to leave the plane (only RotZ locked).
  static constexpr bool kReadyLocksRotZOnly = true;
  // The phase while fresh balls roll back to the launcher.
  static constexpr const char* kRollBackPhase = "PA_Init";
  static Vec3 Start(int i) { return candy_board::StartSpot(i); }
  static PhaseBoard& Own(GameSession& s) { return s.CandyPhase; }
  static PhaseBoard& Other(GameSession& s) { return s.ScorePhase; }
  using OtherBall = Cs_ScoreBall;
};
struct ScoreBall : cptest::ScoreBoard {
  static constexpr const char* kName = "Score";
  static constexpr bool kReadyLocksRotZOnly = false;
  static constexpr const char* kRollBackPhase = "PA_WaitIniBall";
  static Vec3 Start(int i) { return score_board::StartSpot(i); }
  static PhaseBoard& Own(GameSession& s) { return s.ScorePhase; }
  static PhaseBoard& Other(GameSession& s) { return s.CandyPhase; }
  using OtherBall = Cs_Ball03;
};

template <class Board>
class BothBalls : public cptest::BoardBallTest<Board> {
 protected:
  PhaseBoard& Own() { return Board::Own(this->session()); }
  PhaseBoard& Other() { return Board::Other(this->session()); }
};

struct BallName {
  template <class Board>
  static std::string GetName(int) {
    return Board::kName;
  }
};

using Balls = ::testing::Types<CandyBall, ScoreBall>;
TYPED_TEST_SUITE(BothBalls, Balls, BallName);

constexpr Vec3 kAt{250, 500, 6.5f};
constexpr Vec3 kV{-40, -120, 0};

TYPED_TEST(BothBalls, NewBallIsStillWithItsOwnLinearSoundSource) {
  auto& ball = this->MakeBall("Ball_0", TypeParam::Start(0));
  ExpectNear(this->Body(ball).velocity(), {0, 0, 0});
  auto* source = ball.object().template get<pf::AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->falloff(), pf::DistanceFalloff::Linear);
  EXPECT_FALSE(ball.canGo);
  EXPECT_EQ(ball.IsWallDown, 0);
  this->step_frames(5);
  ExpectNear(this->Pos(ball), TypeParam::Start(0));
}

// A ball rolling back to the launcher, other than ball 0, is pushed on along the channel
// floor; the wait goes on.
TYPED_TEST(BothBalls, ChannelFloorPushesAWaitingBallOn) {
  this->Own().ChangePA(TypeParam::kRollBackPhase);
  auto& ball = this->MakeBall("Ball_3", TypeParam::Start(3));
  ball.ReSetBall(3);
  ball.on_contact_begin(this->MakeNamed("Wall_Down"));
  ExpectNear(this->Body(ball).velocity(), {80, 0, 0});
  EXPECT_FALSE(this->Body(ball).kinematic());
  EXPECT_EQ(this->Own().Play_Pa, TypeParam::kRollBackPhase);
}

TYPED_TEST(BothBalls, BallFireLaunchesStraightUpUnderFlightGravity) {
  auto& ball = this->MakeBall("Ball_2", TypeParam::Start(2));
  ball.ReadyFire();
  ball.Ball_Fire(73);
  EXPECT_TRUE(ball.canGo);
  EXPECT_EQ(ball.Power, 73);
  EXPECT_FALSE(this->Body(ball).kinematic());
  ExpectNear(this->Body(ball).velocity(), {0, 657, 0});
  EXPECT_TRUE(this->Body(ball).falls());
  ExpectNear(this->rt().physics().gravity(), {0, -280, 0});
}

TYPED_TEST(BothBalls, AHoleTallyAtTheTopStaysThere) {
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  this->Own().Hold_Sw[6] = kTop;
  auto& ball = this->MakeBall("Ball_2", TypeParam::Start(2));
  this->InFlight(ball, 70, kAt, kV);
  ball.on_contact_begin(this->MakeNamed("WallDown07"));
  EXPECT_EQ(ball.IsWallDown, 7);
  EXPECT_EQ(this->Own().Hold_Sw[6], kTop);
}

TYPED_TEST(BothBalls, WallUpTurnsOnlyABallMovingRight) {
  struct Case {
    Vec3 v;
    Vec3 expected;
  };
  for (const Case& c : {Case{{30, 500, 2}, {30, -70, 0}}, Case{{30, 500, 0}, {30, -70, 0}},
                        Case{{0.01f, -300, 0}, {0.01f, -70, 0}}, Case{{0, 500, 0}, {0, 500, 0}},
                        Case{{-30, 500, 2}, {-30, 500, 2}}, Case{{-30, 500, 0}, {-30, 500, 0}}}) {
    // A readied score ball keeps its plane lock: it has no z velocity to keep or drop.
    if (c.v.z != 0 && !TypeParam::kReadyLocksRotZOnly) continue;
    SCOPED_TRACE("velocity " + std::to_string(c.v.x) + ", " + std::to_string(c.v.y) + ", " + std::to_string(c.v.z));
    auto& ball = this->MakeBall("Ball_1", TypeParam::Start(1));
    this->InFlight(ball, 70, {300, 820, 4}, c.v);
    ball.on_contact_begin(this->MakeNamed("Wall_Up"));
    ExpectNear(this->Body(ball).velocity(), c.expected);
    ExpectNear(this->Pos(ball), {300, 820, 4});
    EXPECT_EQ(this->Sound(ball), "");
    // The same ball turned again from where it is now: only a rightward ball turns.
    this->Body(ball).set_velocity({-30, 500, 0});
    ball.on_contact_begin(this->MakeNamed("Wall_Up"));
    ExpectNear(this->Body(ball).velocity(), {-30, 500, 0});
  }
}

// A ball in flight meeting another ball of its game: it stacks only in the stacking zone and
// only on a ball at rest, and is never counted.
TYPED_TEST(BothBalls, StacksInTheZoneOnARestingBall) {
  struct Case {
    Vec3 at;
    int other_rest;
    bool stacks;
  };
  int k = 0;
  for (const Case& c : {Case{{300, 539, 6}, 5, true}, Case{{300, 539, 4}, 5, true}, Case{{327.9f, 300, 4}, 99, true},
                        Case{{300, 540, 4}, 5, false}, Case{{328, 500, 4}, 5, false},
                        Case{{300, 539, 4}, 0, false}}) {
    SCOPED_TRACE("case " + std::to_string(k));
    auto& other = this->MakeBall("Ball_4", TypeParam::Start(4));
    other.IsWallDown = c.other_rest;
    auto& ball = this->MakeBall("Ball_9", TypeParam::Start(9));
    this->InFlight(ball, 90, c.at, kV);
    const uint8_t locks = this->Body(ball).locked_axes();
    if (TypeParam::kReadyLocksRotZOnly) {
      EXPECT_EQ(locks, pf::AxisLock::RotZ);
    }
    ball.on_contact_begin(other.object());
    ExpectNear(this->Pos(ball), c.at);
    EXPECT_EQ(ball.IsWallDown, c.stacks ? 99 : 0);
    EXPECT_EQ(this->Body(ball).kinematic(), c.stacks);
    EXPECT_EQ(this->Body(ball).locked_axes(), c.stacks ? uint8_t{pf::AxisLock::All} : locks);
    EXPECT_EQ(this->Sound(ball), c.stacks ? "Sounds/PinBallGame/ballhitball" : "");
    for (int h : this->Own().Hold_Sw) EXPECT_EQ(h, 0);
    for (int h : this->Other().Hold_Sw) EXPECT_EQ(h, 0);
    ++k;
  }
}

// The contact rules are one form for both games, but a ball stacks only on a resting ball of
// its own game: the other game's ball, at rest at the same spot, is only a ball name.
TYPED_TEST(BothBalls, StacksOnlyOnABallOfItsOwnGame) {
  struct Case {
    bool own_game;
    bool stacks;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.own_game ? "own game's ball" : "other game's ball");
    pf::Object& other = this->MakeNamed("Ball_4");
    PinBall& resting = c.own_game ? static_cast<PinBall&>(other.template add<typename TypeParam::Ball>())
                                  : other.template add<typename TypeParam::OtherBall>();
    resting.IsWallDown = 5;
    auto& ball = this->MakeBall("Ball_9", TypeParam::Start(9));
    this->InFlight(ball, 90, {300, 500, 4}, kV);
    ball.on_contact_begin(other);
    EXPECT_EQ(ball.IsWallDown, c.stacks ? 99 : 0);
    EXPECT_EQ(this->Body(ball).kinematic(), c.stacks);
    EXPECT_EQ(this->Sound(ball), c.stacks ? "Sounds/PinBallGame/ballhitball" : "");
    ExpectNear(this->Pos(ball), {300, 500, 4});
  }
}

}  // namespace
