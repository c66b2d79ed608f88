#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The runtime keeps its pictures' uploads: a second picture of a still board reads no
// sprite again and is the first one byte for byte, and one after a frame shows the frame.
TEST_F(DemoScreen, SecondPictureOfAStillBoardReusesTheUploads) {
  app::register_demo(rt().templates());
  engine().spawn(app::kDemoTemplate);
  step_seconds(3);
  ASSERT_TRUE(rt().screenshot(data_dir() / "first.png"));
  const uint64_t uploads = rt().pictures().upload_count();
  EXPECT_GT(uploads, 0u);
  ASSERT_TRUE(rt().screenshot(data_dir() / "second.png"));
  EXPECT_EQ(rt().pictures().upload_count(), uploads);
  const std::string first = file_bytes(data_dir() / "first.png");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(file_bytes(data_dir() / "second.png"), first);
  ASSERT_TRUE(pf::render_to_png(scene(), rt().ui(), data_dir() / "fresh.png"));
  EXPECT_EQ(file_bytes(data_dir() / "fresh.png"), first);

  step_seconds(1);  // balls fall on
  ASSERT_TRUE(rt().screenshot(data_dir() / "later.png"));
  ASSERT_TRUE(pf::render_to_png(scene(), rt().ui(), data_dir() / "later-fresh.png"));
  EXPECT_NE(file_bytes(data_dir() / "later.png"), first);
  EXPECT_EQ(file_bytes(data_dir() / "later.png"), file_bytes(data_dir() / "later-fresh.png"));
}

// A silent run never opens the sound library: with its decoders it is megabytes of code
// a headless run's memory would otherwise carry.
TEST_F(DemoScreen, SilentRunMapsNoSoundLibrary) {
  app::register_demo(rt().templates());
  engine().spawn(app::kDemoTemplate);
  step_seconds(1);
  ASSERT_TRUE(rt().screenshot(data_dir() / "demo.png"));
  const std::string maps = file_bytes("/proc/self/maps");
  ASSERT_NE(maps.find("libSDL2-2.0"), std::string::npos);  // the maps are read right
  EXPECT_EQ(maps.find("libSDL2_mixer"), std::string::npos);
}

}  // namespace
