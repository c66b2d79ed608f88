// The broadphase's grid over the fixed set must hand the pair cache the same pairs in the same
// order as Bullet's tree walk: the pair order decides the order of contacts in the solver.
// Bullet's plain broadphase and ours take the same boxes side by side: pins, long walls and a
// big floor in the fixed set, balls wandering, teleporting, coming to rest (joining the fixed
// set) and moving off again (leaving it).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "../../../platform/physics/fixed_set_broadphase.h"

namespace {

// Small and the same everywhere, unlike the standard distributions.
struct Numbers {
  uint32_t state = 12345;
  float unit() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  float between(float lo, float hi) { return lo + (hi - lo) * unit(); }
};

constexpr int kFixedGroup = btBroadphaseProxy::StaticFilter;
constexpr int kFixedMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;

struct Box {
  btVector3 lo, hi;
};

std::vector<Box> FixedBoxes() {
  std::vector<Box> out;
  for (int row = 0; row < 12; ++row)
    for (int col = 0; col < 10; ++col) {
      const float x = 60.0f + 45.0f * col + (row % 2) * 22.0f, y = 200.0f + 50.0f * row;
      out.push_back({{x - 4, y - 4, -20}, {x + 4, y + 4, 20}});
    }
  out.push_back({{20, 0, -30}, {26, 900, 30}});    // left wall
  out.push_back({{560, 0, -30}, {566, 900, 30}});  // right wall
  out.push_back({{20, 0, -30}, {566, 12, 30}});    // floor
  out.push_back({{300, 100, -30}, {304, 840, 30}});  // a long divider
  return out;
}

struct Ball {
  btVector3 at, velocity;
  int resting = 0;  // steps left at rest
};

template <class Broadphase>
struct Side {
  Broadphase broadphase;
  std::vector<btBroadphaseProxy*> balls;

  std::vector<btBroadphaseProxy*> fixed;

  Side() {
    for (const Box& b : FixedBoxes())
      fixed.push_back(broadphase.createProxy(b.lo, b.hi, 0, nullptr, kFixedGroup, kFixedMask, nullptr));
  }
  ~Side() {
    for (btBroadphaseProxy* p : balls) broadphase.destroyProxy(p, nullptr);
    for (btBroadphaseProxy* p : fixed) broadphase.destroyProxy(p, nullptr);
  }
  void add_ball(const btVector3& at) {
    const btVector3 r(12, 12, 12);
    balls.push_back(broadphase.createProxy(at - r, at + r, 0, nullptr, btBroadphaseProxy::DefaultFilter,
                                           btBroadphaseProxy::AllFilter, nullptr));
  }
  void move(size_t i, const btVector3& at) {
    const btVector3 r(12, 12, 12);
    broadphase.setAabb(balls[i], at - r, at + r, nullptr);
  }
  std::vector<std::pair<int, int>> pairs() {
    std::vector<std::pair<int, int>> out;
    const btBroadphasePairArray& a = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < a.size(); ++i) out.emplace_back(a[i].m_pProxy0->getUid(), a[i].m_pProxy1->getUid());
    return out;
  }
};

struct Recorder : btDbvt::ICollide {
  std::vector<const btDbvtNode*> leaves;
  void Process(const btDbvtNode* a, const btDbvtNode*) override { leaves.push_back(a); }
};

TEST(FixedSetBroadphase, MakesBulletsPairsInBulletsOrder) {
  Side<btDbvtBroadphase> plain;
  Side<pf::FixedSetBroadphase> ours;
  Numbers n;
  std::vector<Ball> balls;
  for (int i = 0; i < 5; ++i) {
    balls.push_back({{n.between(40, 540), n.between(30, 860), 0}, {n.between(-6, 6), n.between(-6, 6), 0}});
    plain.add_ball(balls.back().at);
    ours.add_ball(balls.back().at);
  }
  int grid_answers = 0;
  for (int step = 0; step < 6000; ++step) {
    for (size_t i = 0; i < balls.size(); ++i) {
      Ball& b = balls[i];
      if (b.resting > 0) {
        --b.resting;
        continue;
      }
      const float roll = n.unit();
      if (roll < 0.002f) {
        b.resting = 300;  // long enough to join the fixed set and have its tree rebuilt
      } else if (roll < 0.004f) {
        b.at = {n.between(40, 540), n.between(30, 860), 0};  // teleport
      } else {
        b.at += b.velocity;
        for (int k = 0; k < 2; ++k)
          if (b.at[k] < 30 || b.at[k] > (k == 0 ? 550.0f : 880.0f)) b.velocity[k] = -b.velocity[k];
      }
      plain.move(i, b.at);
      ours.move(i, b.at);
    }
    plain.broadphase.calculateOverlappingPairs(nullptr);
    ours.broadphase.calculateOverlappingPairs(nullptr);
    ASSERT_EQ(plain.pairs(), ours.pairs()) << "step " << step;
    ASSERT_EQ(plain.broadphase.m_newpairs, ours.broadphase.m_newpairs) << "step " << step;

    // The grid's answer for a ball-sized box, against Bullet's walk of the same tree.
    const btVector3 at(n.between(0, 600), n.between(-20, 920), 0), r(12, 12, 12);
    const btDbvtVolume box = btDbvtVolume::FromMM(at - r, at + r);
    std::vector<const btDbvtNode*> found;
    if (ours.broadphase.fixed_leaves_meeting(box, found)) {
      ++grid_answers;
      btDbvtNode query{};
      query.volume = box;
      Recorder walk;
      btDbvt& fixed = ours.broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
      fixed.collideTTpersistentStack(fixed.m_root, &query, walk);
      ASSERT_EQ(found, walk.leaves) << "step " << step;
    }
  }
  // Most steps the tree stands still and the grid answers.
  EXPECT_GT(grid_answers, 3000);
}

// Boxes the grid does not answer for go to Bullet's walk: larger than a cell reaches, or with
// a NaN in them.
TEST(FixedSetBroadphase, LeavesOddBoxesToTheTree) {
  Side<pf::FixedSetBroadphase> ours;
  for (int step = 0; step < 200; ++step) ours.broadphase.calculateOverlappingPairs(nullptr);
  std::vector<const btDbvtNode*> found;
  const btDbvtVolume ball = btDbvtVolume::FromMM(btVector3(50, 190, -12), btVector3(74, 214, 12));
  ASSERT_TRUE(ours.broadphase.fixed_leaves_meeting(ball, found));
  EXPECT_FALSE(found.empty());
  const btDbvtVolume big = btDbvtVolume::FromMM(btVector3(0, 0, 0), btVector3(100, 100, 1));
  EXPECT_FALSE(ours.broadphase.fixed_leaves_meeting(big, found));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const btDbvtVolume odd = btDbvtVolume::FromMM(btVector3(nan, 10, 0), btVector3(20, 20, 1));
  EXPECT_FALSE(ours.broadphase.fixed_leaves_meeting(odd, found));
}

}  // namespace
