#pragma once
// A board table read as what a ball can meet in the board plane: posts (upright cylinders)
// and walls (unrotated boxes), each with the piece it belongs to, and the checks that hold
// on every board: no two obstacles of different pieces leave a gap a ball could rest in,
// and every collider straddles the board plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/pinball/board_table.h"

namespace cptest {

// A gap narrower than a ball but open on top is a seat: a ball could rest in it on two
// obstacles. Gaps must let a ball through with room to spare, or be closed.
inline constexpr float kClearance = 2 * pinball::kBallRadius + 1;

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

inline float PointToBlock(float x, float y, const Block& w) {
  const float dx = std::max({w.x0 - x, 0.0f, x - w.x1});
  const float dy = std::max({w.y0 - y, 0.0f, y - w.y1});
  return std::hypot(dx, dy);
}

class BoardTableTest : public ::testing::Test {
 protected:
  explicit BoardTableTest(const pinball::Layout& table) : layout(table) {
    for (size_t i = 0; i < layout.pieces.size(); ++i) {
      const pinball::Piece& p = layout.pieces[i];
      for (const pf::ShapeDef& s : p.colliders) {
        const float x = p.position.x + s.offset.x, y = p.position.y + s.offset.y;
        if (s.kind == pf::ShapeKind::Cylinder) posts.push_back({p.name, x, y, s.radius, i});
        if (s.kind == pf::ShapeKind::Box && s.rotation_z == 0)
          blocks.push_back({p.name, x - s.half_extents.x, y - s.half_extents.y, x + s.half_extents.x,
                            y + s.half_extents.y, i});
      }
    }
  }

  void ExpectNoTwoPostsMakeASeat() const {
    ASSERT_GT(posts.size(), 80u);
    for (size_t a = 0; a < posts.size(); ++a)
      for (size_t b = a + 1; b < posts.size(); ++b) {
        if (posts[a].piece == posts[b].piece) continue;
        const float gap = std::hypot(posts[a].x - posts[b].x, posts[a].y - posts[b].y) - posts[a].r - posts[b].r;
        EXPECT_GE(gap, kClearance) << posts[a].name << " (" << posts[a].x << ", " << posts[a].y << ") and "
                                   << posts[b].name << " (" << posts[b].x << ", " << posts[b].y << ")";
      }
  }

  void ExpectNoPostMakesASeatWithAWall() const {
    for (const Post& p : posts)
      for (const Block& w : blocks) {
        if (p.piece == w.piece) continue;
        const float gap = PointToBlock(p.x, p.y, w) - p.r;
        EXPECT_GE(gap, kClearance) << p.name << " (" << p.x << ", " << p.y << ") and " << w.name;
      }
  }

  // Everything a ball can touch is centred on the board plane and reaches well past a ball
  // on either side of it.
  void ExpectCollidersStraddleTheBoardPlane() const {
    for (const pinball::Piece& p : layout.pieces)
      for (const pf::ShapeDef& s : p.colliders) {
        EXPECT_FLOAT_EQ(p.position.z + s.offset.z, pinball::kBoardZ) << p.name;
        const float half_depth = s.kind == pf::ShapeKind::Box ? s.half_extents.z : s.half_depth;
        EXPECT_GE(half_depth, 2 * pinball::kBallRadius) << p.name;
      }
  }

  const pinball::Layout& layout;
  std::vector<Post> posts;
  std::vector<Block> blocks;
};

}  // namespace cptest
