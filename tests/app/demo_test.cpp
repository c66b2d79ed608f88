#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "demo.h"
#include "platform/physics/physics.h"
#include "platform/render/screenshot.h"
#include "platform/ui/texture.h"
#include "support/headless_fixture.h"

namespace {

// A hash of every ball's position, bit for bit.
uint64_t ball_hash(pf::Scene& scene) {
  uint64_t h = 1469598103934665603ULL;
  for (pf::Object* o : scene.objects()) {
    if (o->name().rfind("Ball_", 0) != 0) continue;
    const pf::Vec3 p = o->position();
    uint32_t bits[3];
    std::memcpy(bits, &p, sizeof bits);
    for (uint32_t b : bits) h = (h ^ b) * 1099511628211ULL;
  }
  return h;
}

uint64_t run_demo(uint64_t seed, int frames) {
  pf::set_log_to_stderr(false);
  pf::HeadlessRuntime rt(pf::RuntimeOptions{.seed = seed, .in_memory_store = true});
  app::register_demo(rt.templates());
  rt.engine().spawn(app::kDemoTemplate);
  rt.step_frames(frames);
  return ball_hash(rt.scene());
}

TEST(Demo, SameSeedReplaysExactlyAndAnotherSeedDiffers) {
  const uint64_t a = run_demo(5, 400);
  EXPECT_EQ(a, run_demo(5, 400));
  EXPECT_NE(a, run_demo(6, 400));
}

struct DemoScreen : cptest::HeadlessTest {};

TEST_F(DemoScreen, BallsFallThroughThePinsAndAreDrawn) {
  app::register_demo(rt().templates());
  engine().spawn(app::kDemoTemplate);
  step_seconds(12);
  const app::DemoStats s = app::demo_stats(engine());
  EXPECT_EQ(s.balls_dropped, 16);
  EXPECT_GT(s.contacts, 16u);  // every ball met pins on its way down
  EXPECT_GE(s.balls_on_floor, 8);

  auto shot = pf::render_to_texture(scene(), rt().ui());
  ASSERT_NE(shot, nullptr);
  // Where a ball rests, the picture differs from the empty board at the same place.
  int differing = 0;
  for (pf::Object* o : scene().objects()) {
    if (o->name().rfind("Ball_", 0) != 0) continue;
    const pf::Vec3 p = o->position();
    const pf::Color c = shot->get_pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    const pf::Color beside = shot->get_pixel(static_cast<int>(p.x), static_cast<int>(p.y) + 40);
    differing += c != beside;
  }
  EXPECT_GE(differing, 8);
  EXPECT_TRUE(rt().screenshot(data_dir() / "demo.png"));
  EXPECT_GT(std::filesystem::file_size(data_dir() / "demo.png"), 10000u);
}

}  // namespace
