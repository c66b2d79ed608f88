// The score board table itself: nothing on it can hold a ball that is not in a hole or a
// catcher, wherever the bar is, and the bar never reaches a resting ball.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/score/cs_bar_move.h"
#include "game/score/score_board_layout.h"
#include "support/board_table_fixture.h"

namespace {

using cptest::Block;
using cptest::kClearance;
using cptest::Post;
using score_board::kBallRadius;

class ScoreBoardTable : public cptest::BoardTableTest {
 protected:
  ScoreBoardTable() : BoardTableTest(score_board::ScoreBoard()) {}

  // Points along the outline of the bar at local x `bx`, every half unit.
  static std::vector<pf::Vec2> BarOutline(float bx) {
    const score_board::Bar& bar = score_board::MovingBar();
    const float c = std::cos(bar.tilt), s = std::sin(bar.tilt);
    std::vector<pf::Vec2> out;
    auto add = [&](float u, float v) {
      out.push_back({bar.rail.x + bx + u * c - v * s, bar.rail.y + u * s + v * c});
    };
    for (float u = -bar.half.x; u <= bar.half.x; u += 0.5f) {
      add(u, -bar.half.y);
      add(u, bar.half.y);
    }
    for (float v = -bar.half.y; v <= bar.half.y; v += 0.5f) {
      add(-bar.half.x, v);
      add(bar.half.x, v);
    }
    return out;
  }
};

TEST_F(ScoreBoardTable, NoTwoPostsMakeASeat) { ExpectNoTwoPostsMakeASeat(); }

TEST_F(ScoreBoardTable, NoPostMakesASeatWithAWall) { ExpectNoPostMakesASeatWithAWall(); }

// Wherever the bar slides (a little past its turning points, for starts off the integer
// grid), a ball fits between it and every pin, partition and wall, so it can neither
// seat a ball nor pinch one; clear of the partition tops, it never sweeps a resting ball
// (kinematic, so the kinematic bar would pass through it).
TEST_F(ScoreBoardTable, TheBarLeavesRoomForABallEverywhere) {
  for (float bx = Cs_BarMove::kLeftTurn - 1; bx <= Cs_BarMove::kRightTurn + 1; bx += 0.5f) {
    float nearest = 1e9f;
    std::string what;
    for (const pf::Vec2& q : BarOutline(bx)) {
      for (const Post& p : posts) {
        const float gap = std::hypot(q.x - p.x, q.y - p.y) - p.r;
        if (gap < nearest) nearest = gap, what = p.name;
      }
      for (const Block& w : blocks) {
        const float gap = cptest::PointToBlock(q.x, q.y, w);
        if (gap < nearest) nearest = gap, what = w.name;
      }
    }
    EXPECT_GE(nearest, kClearance) << "bar at local x " << bx << " near " << what;
  }
}

// The board's pieces, and the moving bar, which is not one of them.
TEST_F(ScoreBoardTable, CollidersStraddleTheBoardPlane) {
  ExpectCollidersStraddleTheBoardPlane();
  const pf::ShapeDef bar = score_board::BarShape();
  EXPECT_FLOAT_EQ(score_board::MovingBar().rail.z, score_board::kBoardZ);
  EXPECT_GE(bar.half_extents.z, 2 * kBallRadius);
}

// The cups: hole n is centred under start-row ball n - 1; the first ten start balls sit
// over counted cups with a floor, and the catchers are inside the cups they cover.
TEST_F(ScoreBoardTable, CupsSitUnderTheStartRow) {
  std::map<std::string, const score_board::Piece*> holes;
  std::vector<const score_board::Piece*> catchers;
  for (const score_board::Piece& p : score_board::ScoreBoard().pieces) {
    if (p.name.rfind("WallDown", 0) == 0) holes[p.name] = &p;
    if (p.name == "Wall_Down00") catchers.push_back(&p);
  }
  ASSERT_EQ(holes.size(), 16u);
  for (int i = 0; i < score_board::kBalls; ++i) {
    const score_board::Piece& h = *holes.at(std::string("WallDown") + (i < 9 ? "0" : "") + std::to_string(i + 1));
    EXPECT_NEAR(h.position.x, score_board::StartX(i), 0.5f) << i;
    EXPECT_EQ(h.group, score_board::Group::CupFloors);
    const pf::ShapeDef& floor = h.colliders.front();
    EXPECT_NEAR(h.position.y + floor.half_extents.y, score_board::kRestHeight - kBallRadius, 1e-3f);
    EXPECT_LT(h.position.y + floor.half_extents.y, score_board::kStartRowY - kBallRadius);
  }
  ASSERT_FALSE(catchers.empty());
  for (const score_board::Piece* c : catchers) {
    EXPECT_GT(c->position.x, score_board::StartX(score_board::kBalls - 1) + 20) << "not over a start ball";
    EXPECT_EQ(c->group, score_board::Group::CupFloors);
  }
}

}  // namespace
