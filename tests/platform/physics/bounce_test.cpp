// Fast balls against thin walls and pins: no tunnelling, and a real bounce at play speeds.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

constexpr float kDeg = std::numbers::pi_v<float> / 180;
constexpr float kPlaySpeed = 1500;  // fastest flight of the game
constexpr pf::Material kBouncy{.restitution = 0.5f, .friction = 0.2f};

struct WallCase {
  float wall_rotation_deg;  // the wall's normal points along this angle
  float incidence_deg;      // from the normal
  float speed;
};

class WallBounce : public PhysicsFixture, public ::testing::WithParamInterface<WallCase> {};

// Each case runs from several start distances, so the hit falls at different points of a
// step: a ball that stops short of the wall at the start of a step must bounce as well.
TEST_P(WallBounce, BallStaysOnItsSideAndRebounds) {
  const WallCase c = GetParam();
  const float rot = c.wall_rotation_deg * kDeg;
  const pf::Vec3 normal{std::cos(rot), std::sin(rot), 0};
  const pf::Vec3 along{-normal.y, normal.x, 0};
  constexpr float kHalfThickness = 3;
  wall("wall", {0, 0, kPlaneZ}, {kHalfThickness, 400, 30}, rot, kBouncy);
  const float inc = c.incidence_deg * kDeg;
  const pf::Vec3 dir = normal * -std::cos(inc) + along * std::sin(inc);
  const float step_travel = c.speed * pf::PhysicsWorld::kStepSeconds;
  const float surface = kHalfThickness + kBallRadius;

  for (int k = 0; k < 8; ++k) {
    const float gap = 40 + step_travel * static_cast<float>(k) / 8;  // surface to surface along the normal
    const pf::Vec3 start = normal * (surface + gap) - along * ((surface + gap) * std::tan(inc));
    pf::Object& b = ball("ball" + std::to_string(k), start + pf::Vec3{0, 0, kPlaneZ}, {.falls = false}, kBouncy);
    body(b).set_velocity(dir * c.speed);
    float closest = 1e9f;
    const int steps = static_cast<int>(2.5f * (gap + 20) / (c.speed * std::cos(inc) * pf::PhysicsWorld::kStepSeconds)) + 4;
    for (int i = 0; i < steps; ++i) {
      step();
      closest = std::min(closest, dot2(b.position() - pf::Vec3{0, 0, kPlaneZ}, normal));
    }
    const float rebound = dot2(body(b).velocity(), normal);
    const float incoming = c.speed * std::cos(inc);
    SCOPED_TRACE("start gap " + std::to_string(gap) + ", rebound " + std::to_string(rebound / incoming));
    // It may sink into the wall by at most one step's travel before the contact pushes back.
    EXPECT_GT(closest, surface - step_travel - 1) << "ball went into or through the wall";
    EXPECT_GT(dot2(b.position() - pf::Vec3{0, 0, kPlaneZ}, normal), surface) << "ball ended beyond the wall";
    if (c.speed <= kPlaySpeed) {
      // Restitution 0.5, whatever part of a step the hit falls in.
      EXPECT_NEAR(rebound, 0.5f * incoming, 0.03f * incoming);
    } else {
      EXPECT_GT(rebound, 0.0f) << "the safety net must not leave the ball stuck to the wall";
    }
    scene.destroy(b);
    step();
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, WallBounce,
                         ::testing::Values(WallCase{0, 0, 1500}, WallCase{0, 30, 1500}, WallCase{0, 60, 1500},
                                           WallCase{0, 80, 1500}, WallCase{90, 0, 1500}, WallCase{90, 45, 1500},
                                           WallCase{30, 0, 1500}, WallCase{30, 45, 1500}, WallCase{135, 20, 1500},
                                           WallCase{0, 0, 300}, WallCase{0, 45, 800}, WallCase{45, 0, 1000},
                                           WallCase{0, 0, 100}, WallCase{20, 10, 60},
                                           WallCase{0, 0, 4000}, WallCase{0, 30, 8000}, WallCase{60, 0, 12000}));

struct PinCase {
  float offset;  // impact parameter: how far off the pin's centre the ball is aimed
  float speed;
};

class PinBounce : public PhysicsFixture, public ::testing::WithParamInterface<PinCase> {};

TEST_P(PinBounce, BallNeverPassesThroughThePin) {
  const PinCase c = GetParam();
  constexpr float kPinRadius = 4;
  const float surface = kPinRadius + kBallRadius;
  const bool hits = std::abs(c.offset) < surface;
  ContactJournal journal;
  pin("pin", {0, 0, kPlaneZ}, kPinRadius, kBouncy);
  pf::Object& b = ball("ball", {-80, c.offset, kPlaneZ}, {.falls = false}, kBouncy);
  b.add<ContactLog>(journal);
  body(b).set_velocity({c.speed, 0, 0});

  const float step_travel = c.speed * pf::PhysicsWorld::kStepSeconds;
  float closest = 1e9f;
  for (int i = 0; i < 300; ++i) {
    step();
    const pf::Vec3 d = b.position() - pf::Vec3{0, 0, kPlaneZ};
    closest = std::min(closest, std::sqrt(d.x * d.x + d.y * d.y));
  }
  EXPECT_EQ(journal.count("ball", "pin"), hits ? 1 : 0);
  if (!hits) {
    EXPECT_EQ(body(b).velocity(), (pf::Vec3{c.speed, 0, 0})) << "a miss must not touch the ball";
    return;
  }
  EXPECT_GT(closest, surface - step_travel - 1) << "ball went into the pin";
  // It leaves the pin behind, moving away from it.
  const pf::Vec3 d = b.position() - pf::Vec3{0, 0, kPlaneZ};
  EXPECT_GT(dot2(d, body(b).velocity()), 0);
  if (c.offset == 0) {
    EXPECT_LT(b.position().x, 0) << "a head-on hit sends the ball back";
    if (c.speed <= kPlaySpeed) {
      EXPECT_NEAR(body(b).velocity().x, -0.5f * c.speed, 0.03f * c.speed);
      EXPECT_EQ(body(b).velocity().y, 0) << "a head-on hit has no sideways kick";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, PinBounce,
                         ::testing::Values(PinCase{0, 1500}, PinCase{3, 1500}, PinCase{7, 1500}, PinCase{11, 1500},
                                           PinCase{14, 1500}, PinCase{-9, 1500}, PinCase{15.5f, 1500},
                                           PinCase{0, 400}, PinCase{10, 900}, PinCase{0, 60}, PinCase{0, 6000},
                                           PinCase{5, 10000}));

// Nothing on the board may push a ball out of its plane: z is left free, as it is for a
// launched ball, and pins, walls and other balls all sit on z = 4.
TEST_F(PhysicsFixture, BallsAmongPinsStayOnTheBoardPlane) {
  physics.set_gravity({0, -280, 0});
  const pf::Material m{.restitution = 0.7f, .friction = 0.3f};
  wall("floor", {240, -10, kPlaneZ}, {260, 10, 30}, 0, m);
  wall("ceiling", {240, 810, kPlaneZ}, {260, 10, 30}, 0, m);
  wall("left", {-10, 400, kPlaneZ}, {10, 420, 30}, 0, m);
  wall("right", {490, 400, kPlaneZ}, {10, 420, 30}, 0, m);
  wall("slope", {150, 140, kPlaneZ}, {80, 3, 30}, -0.4f, m);
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 9; ++col)
      pin("pin", {30.0f + col * 52 + (row % 2) * 26, 220.0f + row * 45, kPlaneZ}, 4, m);
  std::vector<pf::Object*> balls;
  for (int i = 0; i < 5; ++i) {
    balls.push_back(&ball("ball" + std::to_string(i), {40.0f + i * 95, 760, kPlaneZ}, {}, m));
    body(*balls.back()).set_velocity({i % 2 ? 400.0f : -300.0f, 300.0f - 150 * i, 0});
  }
  float worst = 0;
  for (int i = 0; i < 6000; ++i) {
    step();
    if (i == 3000)  // stir the settled balls up again
      for (pf::Object* b : balls) body(*b).set_velocity({250, 1200, 0});
    for (pf::Object* b : balls) worst = std::max(worst, std::abs(b->position().z - kPlaneZ));
  }
  EXPECT_LT(worst, 0.01f);
  EXPECT_GT(physics.stats().contacts_begun, 150u) << "the balls should have bounced about a lot";
  for (pf::Object* b : balls) {
    EXPECT_GT(b->position().y, 0);
    EXPECT_LT(b->position().y, 800);
  }
}

}  // namespace
}  // namespace physics_test
