// The board table itself: nothing on it can hold a ball that is not in a hole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/candy/candy_board_layout.h"

namespace {

using candy_board::kBallRadius;

struct Post {
  std::string name;
  float x, y, r;
  size_t piece;
};
struct Block {
  std::string name;
  float x0, y0, x1, y1;
  size_t piece;
};

// A gap narrower than a ball but open on top is a seat: a ball could rest in it on two
// obstacles. Gaps must let a ball through with room to spare, or be closed.
constexpr float kClearance = 2 * kBallRadius + 1;

class BoardTable : public ::testing::Test {
 protected:
  BoardTable() {
    const auto& pieces = candy_board::CandyBoard().pieces;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const candy_board::Piece& p = pieces[i];
      for (const pf::ShapeDef& s : p.colliders) {
        const float x = p.position.x + s.offset.x, y = p.position.y + s.offset.y;
        if (s.kind == pf::ShapeKind::Cylinder) posts.push_back({p.name, x, y, s.radius, i});
        if (s.kind == pf::ShapeKind::Box && s.rotation_z == 0)
          blocks.push_back({p.name, x - s.half_extents.x, y - s.half_extents.y, x + s.half_extents.x,
                            y + s.half_extents.y, i});
      }
    }
  }
  std::vector<Post> posts;
  std::vector<Block> blocks;
};

TEST_F(BoardTable, NoTwoPostsMakeASeat) {
  ASSERT_GT(posts.size(), 80u);
  for (size_t a = 0; a < posts.size(); ++a)
    for (size_t b = a + 1; b < posts.size(); ++b) {
      if (posts[a].piece == posts[b].piece) continue;
      const float gap = std::hypot(posts[a].x - posts[b].x, posts[a].y - posts[b].y) - posts[a].r - posts[b].r;
      EXPECT_GE(gap, kClearance) << posts[a].name << " (" << posts[a].x << ", " << posts[a].y << ") and "
                                 << posts[b].name << " (" << posts[b].x << ", " << posts[b].y << ")";
    }
}

TEST_F(BoardTable, NoPostMakesASeatWithAWall) {
  for (const Post& p : posts)
    for (const Block& w : blocks) {
      if (p.piece == w.piece) continue;
      const float dx = std::max({w.x0 - p.x, 0.0f, p.x - w.x1});
      const float dy = std::max({w.y0 - p.y, 0.0f, p.y - w.y1});
      const float gap = std::hypot(dx, dy) - p.r;
      EXPECT_GE(gap, kClearance) << p.name << " (" << p.x << ", " << p.y << ") and " << w.name;
    }
}

// Everything a ball can touch is centred on the board plane and reaches well past a ball
// on either side of it.
TEST_F(BoardTable, CollidersStraddleTheBoardPlane) {
  for (const candy_board::Piece& p : candy_board::CandyBoard().pieces)
    for (const pf::ShapeDef& s : p.colliders) {
      EXPECT_FLOAT_EQ(p.position.z + s.offset.z, candy_board::kBoardZ) << p.name;
      const float half_depth = s.kind == pf::ShapeKind::Box ? s.half_extents.z : s.half_depth;
      EXPECT_GE(half_depth, 2 * kBallRadius) << p.name;
    }
}

}  // namespace
