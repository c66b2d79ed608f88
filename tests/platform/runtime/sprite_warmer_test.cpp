// Sprites read on the warm-up worker reach the sprite cache and the renderer's uploads, so a
// screen that shows them later reads nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/log.h"
#include "platform/render/renderer.h"
#include "platform/runtime/sprite_warmer.h"
#include "platform/ui/image.h"
#include "platform/ui/sprites.h"
#include "platform/render/render_fixture.h"

namespace pf::test {
namespace {

constexpr Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

class SpriteWarmerTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    // Blue on top, red below, so a picture uploaded upside down shows.
    write_sprite("Sprites/Test/Split", 8, 8, [](int, int y) { return y >= 4 ? kBlue : kRed; });
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = Renderer::create(sdl_, scene_, ui_);
    ASSERT_NE(renderer_, nullptr);
  }
  void TearDown() override {
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
    RenderFixture::TearDown();
  }

  // Uploads until the warmer has nothing left (or gives up after a few seconds).
  void warm_all(SpriteWarmer& warmer) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!warmer.done() && std::chrono::steady_clock::now() < give_up)
      if (!warmer.upload_next(*renderer_)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(warmer.done());
  }

  Color drawn_at(int x, int y) {
    renderer_->draw(640, 960);
    SDL_RenderFlush(sdl_);
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + (959 - y) * surface_->pitch + 4 * x;
    return {p[0], p[1], p[2], p[3]};
  }

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
};

TEST_F(SpriteWarmerTest, WarmedSpriteDrawsWithoutReadingItsFileAgain) {
  {
    SpriteWarmer warmer(*renderer_, {"Sprites/Test/Split"});
    warm_all(warmer);
  }
  // Gone from the disk: only the cache and the upload can still show it.
  std::filesystem::remove(root_ / "Sprites/Test/Split.png");
  control("Shown", {100, 100}, {40, 40}).add<Image>(ImageDef{.sprite = "Sprites/Test/Split"});
  EXPECT_EQ(drawn_at(100, 110), kBlue);
  EXPECT_EQ(drawn_at(100, 90), kRed);
}

TEST_F(SpriteWarmerTest, SpriteCachedMeanwhileIsKept) {
  const auto first = load_sprite("Sprites/Test/Split");
  ASSERT_NE(first, nullptr);
  SpriteWarmer warmer(*renderer_, {"Sprites/Test/Split"});
  warm_all(warmer);
  EXPECT_EQ(load_sprite("Sprites/Test/Split"), first);
  control("Shown", {100, 100}, {40, 40}).add<Image>(ImageDef{.sprite = "Sprites/Test/Split"});
  EXPECT_EQ(drawn_at(100, 110), kBlue);
}

TEST_F(SpriteWarmerTest, MissingSpriteIsOneWarningAndCountsAsDone) {
  LogCapture log;
  SpriteWarmer warmer(*renderer_, {"Sprites/Test/Nowhere", "Sprites/Test/Split"});
  warm_all(warmer);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains_substring("Sprites/Test/Nowhere"));
  EXPECT_NE(load_sprite("Sprites/Test/Split"), nullptr);
}

TEST_F(SpriteWarmerTest, GoingAwayBeforeUploadingStopsTheWorker) {
  std::vector<std::string> many(200, "Sprites/Test/Split");
  auto warmer = std::make_unique<SpriteWarmer>(*renderer_, many);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(warmer->done()) << "the worker must wait for uploads, not read everything ahead";
  warmer.reset();  // must return: the worker waits for room and has to hear the stop
}

}  // namespace
}  // namespace pf::test
