/*
 * Builds a pin board in code and rains balls through it. The template callback lays out
 * background, walls and pins under the given root, then puts a Dropper on that root. From then on
 * the Dropper's updates create the balls, each a physics body with a collider and a sprite, and
 * keep references to them. demo_stats finds the Dropper again by its root's name and combines its
 * counts with the physics contact total.
 */
#include "demo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/random.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

namespace app {
namespace {

constexpr float kZ = 4;
constexpr float kBallRadius = 11;
constexpr float kPinRadius = 5;
constexpr int kMaxBalls = 16;
constexpr float kDropEvery = 0.35f;

// Drops a ball every kDropEvery seconds at a random x along the top.
class Dropper : public pf::Component {
 public:
  void on_update(float) override {
    pf::Engine& e = engine();
    // The next drop is timed from this frame, not from the moment it was due, so a slow frame
    // delays later drops instead of bunching them. The sixteenth ball falls at 5.45 s at the
    // earliest.
    if (dropped_ >= kMaxBalls || e.time() < next_) return;
    next_ = e.time() + kDropEvery;
    const float x = 120.0f + static_cast<float>(e.random->range(0, 400));
    auto ball = e.scene->create("Ball_" + std::to_string(dropped_));
    ball->set_position({x, 900, kZ});
    // Locking Z keeps each ball in the plane of the pins and walls, so it cannot slip past them in
    // depth.
    ball->add<pf::RigidBody>(pf::BodyDef{.mass = 1, .linear_damping = 0.05f, .locked = pf::AxisLock::PosZ});
    ball->add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Sphere, .radius = kBallRadius,
                                         .material = {.restitution = 0.45f, .friction = 0.2f}});
    // Pictures repeat after eight: ball 8 looks like ball 0.
    ball->add<pf::SpriteRenderer>(pf::SpriteDef{.sprite = "Sprites/Board/ball_" + std::to_string(dropped_ % 8),
                                                .size = {2 * kBallRadius, 2 * kBallRadius}, .order = 10});
    balls_.push_back(ball);
    ++dropped_;
  }
  int dropped() const { return dropped_; }
  int on_floor() const {
    int n = 0;
    for (const auto& b : balls_)
      if (b && b->position().y < 140) ++n;
    return n;
  }

 private:
  float next_ = 0.2f;
  int dropped_ = 0;
  std::vector<pf::ObjectRef> balls_;
};

// A static wall whose picture tiles its segment sprite along the wall's long side.
void add_wall(pf::Engine& e, pf::Object& parent, const char* name, pf::Vec3 at, pf::Vec3 half) {
  auto o = e.scene->create(name, &parent);
  o->set_position(at);
  o->add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Box, .half_extents = half,
                                    .material = {.restitution = 0.3f, .friction = 0.3f}});
  const bool vertical = half.y > half.x;
  const float length = 2 * (vertical ? half.y : half.x);
  const float tile = vertical ? 64.0f : 40.0f;
  // The tile count is rounded and the step stretched to fit, so the pictures fill the wall
  // exactly. A side wall 840 long gives 840 / 64 = 13 tiles of about 64.6; the floor gives 15 of
  // 40. At least one tile is made, which also keeps the division below from being by zero.
  const int n = std::max(1, static_cast<int>(std::lround(length / tile)));
  const float step = length / n;
  for (int i = 0; i < n; ++i) {
    auto t = e.scene->create("tile", o.get());
    const float along = -length / 2 + step * (i + 0.5f);
    t->set_local_position(vertical ? pf::Vec3{0, along, 0} : pf::Vec3{along, 0, 0});
    t->add<pf::SpriteRenderer>(pf::SpriteDef{
        .sprite = vertical ? "Sprites/Board/wall_segment" : "Sprites/Board/rail_segment",
        .size = vertical ? pf::Vec2{2 * half.x, step} : pf::Vec2{step, 2 * half.y}, .order = 5});
  }
}

void build_demo(pf::Engine& e, pf::Object& root) {
  e.physics->set_gravity({0, -280, 0});
  auto bg = e.scene->create("Background", &root);
  bg->set_position({320, 480, 0});
  bg->add<pf::SpriteRenderer>(pf::SpriteDef{.sprite = "Sprites/Board/background", .size = {640, 960}, .order = 0});

  add_wall(e, root, "Floor", {320, 70, kZ}, {300, 7, 40});
  add_wall(e, root, "WallLeft", {30, 480, kZ}, {8, 420, 40});
  add_wall(e, root, "WallRight", {610, 480, kZ}, {8, 420, 40});

  // Staggered rows of pins: gaps wider than a ball, narrower than two.
  int n = 0;
  for (int row = 0; row < 11; ++row) {
    const float y = 780.0f - row * 56.0f;
    const float offset = (row % 2) ? 27.0f : 0.0f;
    // Even rows hold ten pins, from 70 to 556, and odd rows nine, from 97 to 529.
    for (float x = 70.0f + offset; x < 580.0f; x += 54.0f) {
      auto pin = e.scene->create("Pin" + std::to_string(n++), &root);
      pin->set_position({x, y, kZ});
      pin->add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Cylinder, .radius = kPinRadius, .half_depth = 40,
                                          .material = {.restitution = 0.5f, .friction = 0.1f}});
      pin->add<pf::SpriteRenderer>(pf::SpriteDef{.sprite = "Sprites/Board/pin",
                                                 .size = {2 * kPinRadius, 2 * kPinRadius}, .order = 6});
    }
  }
  root.add<Dropper>();
}

}  // namespace

void register_demo(pf::Templates& templates) { templates.add(kDemoTemplate, build_demo); }

DemoStats demo_stats(pf::Engine& engine) {
  DemoStats s;
  // Without that object or its Dropper the ball counts stay 0; contacts are still filled in.
  if (pf::Object* root = engine.scene->find("PinDrop"))
    if (auto* d = root->get<Dropper>()) {
      s.balls_dropped = d->dropped();
      s.balls_on_floor = d->on_floor();
    }
  s.contacts = engine.physics->stats().contacts_begun;
  return s;
}

}  // namespace app
