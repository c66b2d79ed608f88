// One physics step of a board like the game's: 16 balls among about 150 static colliders
// (cylinder pins and box walls), with the frame loop's per-step component pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace {

constexpr float kZ = 4;
constexpr int kBalls = 16;

struct Board {
  pf::Engine engine;
  pf::PhysicsWorld physics;
  pf::Scene scene{engine};
  std::vector<pf::RigidBody*> balls;
  uint64_t relaunches = 0;

  Board() {
    engine.scene = &scene;
    engine.physics = &physics;
    physics.set_gravity({0, -280, 0});
    const pf::Material wall_m{.restitution = 0.5f, .friction = 0.2f};
    const pf::Material pin_m{.restitution = 0.6f, .friction = 0.1f};
    auto box = [&](pf::Vec3 c, pf::Vec3 half, float rot = 0) {
      add_static("wall", c, {.kind = pf::ShapeKind::Box, .half_extents = half, .rotation_z = rot, .material = wall_m});
    };
    // Frame, channel floor, the lane and a rail over the top in a few segments.
    box({320, 180, kZ}, {300, 6, 30});
    box({14, 520, kZ}, {6, 360, 30});
    box({626, 520, kZ}, {6, 360, 30});
    box({540, 420, kZ}, {4, 200, 30});
    for (int i = 0; i < 6; ++i) box({110.0f + 90 * i, 870, kZ}, {48, 5, 30}, 0.1f * (i - 3));
    // Sixteen cups: floors and partitions.
    for (int n = 0; n < 16; ++n) {
      const float x = 80 + 29.01f * n;
      box({x, 222, kZ}, {14, 3, 30});
      if (n < 15) box({x + 14.5f, 245, kZ}, {1.5f, 22, 30});
    }
    // Pins: a staggered field above the cups.
    int pins = 0;
    for (int row = 0; row < 11 && pins < 114; ++row)
      for (int col = 0; col < 11 && pins < 114; ++col, ++pins)
        add_static("pin", {70.0f + 42 * col + (row % 2) * 21, 300.0f + 46 * row, kZ},
                   {.kind = pf::ShapeKind::Cylinder, .radius = 4, .half_depth = 20, .material = pin_m});
    for (int i = 0; i < kBalls; ++i) {
      pf::Object& o = *scene.create("Ball_" + std::to_string(i)).get();
      o.set_local_position({80.0f + 29.01f * i, 800, kZ});
      auto& rb = o.add<pf::RigidBody>(pf::BodyDef{.locked = pf::AxisLock::RotZ});
      o.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Sphere, .radius = 11,
                                       .material = {.restitution = 0.4f, .friction = 0.2f}});
      balls.push_back(&rb);
    }
    for (int i = 0; i < kBalls; ++i) launch(i);
  }

  void add_static(const char* name, pf::Vec3 at, pf::ShapeDef def) {
    pf::Object& o = *scene.create(name).get();
    o.set_local_position(at);
    o.add<pf::Collider>(def);
  }

  // Keeps every ball in flight: one that has come down or got stuck is thrown in again.
  void launch(int i) {
    const float fi = static_cast<float>(i);
    balls[i]->teleport({90.0f + 27 * fi, 780 - 7 * fi, kZ});
    balls[i]->set_velocity({(i % 2 ? 1 : -1) * (150 + 20 * fi), 200 - 15 * fi, 0});
    ++relaunches;
  }

  void step() {
    scene.run_fixed_step(pf::PhysicsWorld::kStepSeconds);
    physics.step();
    for (int i = 0; i < kBalls; ++i) {
      const pf::Vec3 p = balls[i]->position();
      if (p.y < 260 || balls[i]->velocity().length() < 5) launch(i);
    }
  }
};

void BM_PhysicsStep16Balls(benchmark::State& state) {
  Board board;
  for (int i = 0; i < 480; ++i) board.step();  // into the thick of it
  const uint64_t contacts0 = board.physics.stats().contacts_begun;
  const uint64_t steps0 = board.physics.stats().steps;
  for (auto _ : state) board.step();
  const auto steps = static_cast<double>(board.physics.stats().steps - steps0);
  state.counters["contacts/step"] = static_cast<double>(board.physics.stats().contacts_begun - contacts0) / steps;
  state.counters["statics"] = board.physics.stats().static_colliders;
  state.counters["touching"] = board.physics.stats().touching_pairs;
}
BENCHMARK(BM_PhysicsStep16Balls);

// The same board with every ball at rest in a cup (kinematic): the floor cost of a step.
void BM_PhysicsStepBallsAtRest(benchmark::State& state) {
  Board board;
  for (int i = 0; i < kBalls; ++i) {
    board.balls[i]->set_kinematic(true);
    board.balls[i]->lock_axes(pf::AxisLock::All);
    board.balls[i]->teleport({80.0f + 29.01f * static_cast<float>(i), 236, kZ});
  }
  for (auto _ : state) {
    board.scene.run_fixed_step(pf::PhysicsWorld::kStepSeconds);
    board.physics.step();
  }
  state.counters["touching"] = board.physics.stats().touching_pairs;
}
BENCHMARK(BM_PhysicsStepBallsAtRest);

}  // namespace
