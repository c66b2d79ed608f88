// The cheap ways of drawing in software (rectangle fills for plain quads, unblended copies of
// opaque pictures, no clear-colour fill under an opaque backdrop) must show what blending
// triangles would: the same pixels covered, the same colours, transparency kept wherever a
// draw brings its own.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <vector>

#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

constexpr Color kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

struct Probe {
  int x, y;  // canvas pixel, y up
  Color expected;
  int tolerance = 0;
};

class FastDraw;

struct FastDrawCase {
  const char* what;
  std::function<void(FastDraw&)> build;
  std::vector<Probe> probes;
};

class FastDraw : public RenderFixture, public ::testing::WithParamInterface<FastDrawCase> {
 public:
  void SetUp() override {
    RenderFixture::SetUp();
    write_sprite("Sprites/Test/Blue", 20, 20, [](int, int) { return kBlue; });
    // A red canvas under everything.
    control("Under", {320, 480}, {640, 960}, 0).add<Image>(ImageDef{.color = kRed});
  }
  void plain(Vec2 at, Vec2 size, Color color) { control("Plain", at, size, 1).add<Image>(ImageDef{.color = color}); }
  void picture(Vec2 at, Vec2 size, Color tint) {
    control("Picture", at, size, 1).add<Image>(ImageDef{.sprite = "Sprites/Test/Blue", .color = tint});
  }
  // World sprites draw under the interface: this one goes over a red world rectangle instead.
  void turned(Vec2 at, float radians) {
    scene_.find("Under")->set_shown(false);
    object_at("Floor", at).add<SpriteRenderer>(SpriteDef{.size = {300, 300}, .tint = kRed});
    Object& o = object_at("Turned", at);
    o.set_rotation_z(radians);
    o.add<SpriteRenderer>(SpriteDef{.sprite = "Sprites/Test/Blue", .size = {100, 100}, .order = 1});
  }
};

TEST_P(FastDraw, ShowsWhatBlendedTrianglesWould) {
  GetParam().build(*this);
  // Twice: the second frame draws from the uploads the first one made.
  for (int frame = 0; frame < 2; ++frame) {
    const auto shot = render_to_texture(scene_, ui_);
    ASSERT_NE(shot, nullptr);
    for (const Probe& p : GetParam().probes) {
      const Color got = shot->get_pixel(p.x, p.y);
      EXPECT_TRUE(near(got, p.expected, p.tolerance))
          << "frame " << frame << " at (" << p.x << ", " << p.y << "): got " << ::testing::PrintToString(got)
          << ", expected " << ::testing::PrintToString(p.expected);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastDraw,
    ::testing::Values(
        FastDrawCase{"opaque_fill_replaces",
                     [](FastDraw& f) { f.plain({200, 200}, {100, 100}, kGreen); },
                     {{200, 200, kGreen}, {151, 151, kGreen}, {248, 248, kGreen}, {260, 200, kRed}}},
        FastDrawCase{"translucent_fill_blends",
                     [](FastDraw& f) { f.plain({200, 200}, {100, 100}, {0, 255, 0, 128}); },
                     {{200, 200, {127, 128, 0, 255}, 2}, {260, 200, kRed}}},
        // x from 95.0 to 105.6, y from 295.0 to 305.4: the pixels whose centres lie inside.
        FastDrawCase{"fill_covers_pixels_by_their_centres",
                     [](FastDraw& f) { f.plain({100.3f, 300.2f}, {10.6f, 10.4f}, kGreen); },
                     {{95, 300, kGreen},
                      {105, 300, kGreen},
                      {94, 300, kRed},
                      {106, 300, kRed},
                      {100, 295, kGreen},
                      {100, 304, kGreen},
                      {100, 294, kRed},
                      {100, 305, kRed}}},
        FastDrawCase{"opaque_picture_is_copied_exactly",
                     [](FastDraw& f) { f.picture({400, 400}, {20, 20}, {255, 255, 255, 255}); },
                     {{400, 400, kBlue}, {391, 391, kBlue}, {420, 400, kRed}}},
        FastDrawCase{"opaque_picture_with_a_faded_tint_still_blends",
                     [](FastDraw& f) { f.picture({400, 400}, {20, 20}, {255, 255, 255, 128}); },
                     {{400, 400, {127, 0, 128, 255}, 2}}},
        FastDrawCase{"turned_opaque_picture_leaves_its_corners_alone",
                     [](FastDraw& f) { f.turned({300, 600}, std::numbers::pi_v<float> / 4); },
                     // The bounding box of the turned square reaches 70 out; its corners are empty.
                     {{300, 600, kBlue}, {300, 665, kBlue}, {245, 545, kRed}, {355, 655, kRed}}}),
    [](const ::testing::TestParamInfo<FastDrawCase>& row) { return std::string(row.param.what); });

// The canvas's clear colour is left out under a world backdrop only where none of it could
// show: each case below has some of it showing, over a green clear colour.
struct BackdropCase {
  const char* what;
  std::string sprite;  // over the whole canvas unless `size` says otherwise
  Vec2 size{640, 960};
  Color tint{255, 255, 255, 255};
  float turn = 0;
  Probe probe;
};

class Backdrop : public RenderFixture, public ::testing::WithParamInterface<BackdropCase> {};

TEST_P(Backdrop, ClearColourShowsWhereTheBackdropLetsItThrough) {
  write_sprite("Sprites/Test/Blue", 20, 20, [](int, int) { return kBlue; });
  write_sprite("Sprites/Test/HalfBlue", 20, 20, [](int, int) { return Color{0, 0, 255, 128}; });
  const BackdropCase& c = GetParam();
  Object& o = object_at("Backdrop", {320, 480});
  o.set_rotation_z(c.turn);
  o.add<SpriteRenderer>(SpriteDef{.sprite = c.sprite, .size = c.size, .tint = c.tint});
  object_at("Ball", {320, 480}).add<SpriteRenderer>(SpriteDef{.size = {10, 10}, .order = 1, .tint = kRed});
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr);
  {
    auto renderer = Renderer::create(sdl, scene_, ui_);
    renderer->set_clear_color(kGreen);
    // Twice: the second frame finds the backdrop uploaded already.
    for (int frame = 0; frame < 2; ++frame) {
      renderer->draw(640, 960);
      SDL_RenderFlush(sdl);
      const auto* px = static_cast<const uint8_t*>(surface->pixels) + (959 - c.probe.y) * surface->pitch + 4 * c.probe.x;
      const Color got{px[0], px[1], px[2], px[3]};
      EXPECT_TRUE(near(got, c.probe.expected, c.probe.tolerance))
          << "frame " << frame << " at (" << c.probe.x << ", " << c.probe.y << "): got "
          << ::testing::PrintToString(got) << ", expected " << ::testing::PrintToString(c.probe.expected);
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Backdrop,
    ::testing::Values(
        BackdropCase{.what = "opaque_backdrop_is_all_there_is", .sprite = "Sprites/Test/Blue", .probe = {5, 5, kBlue}},
        BackdropCase{.what = "translucent_picture_shows_the_clear_colour",
                     .sprite = "Sprites/Test/HalfBlue",
                     .probe = {5, 5, {0, 127, 128, 255}, 2}},
        BackdropCase{.what = "faded_tint_shows_the_clear_colour",
                     .sprite = "Sprites/Test/Blue",
                     .tint = {255, 255, 255, 128},
                     .probe = {5, 5, {0, 127, 128, 255}, 2}},
        BackdropCase{.what = "narrower_backdrop_leaves_the_clear_colour_beside_it",
                     .sprite = "Sprites/Test/Blue",
                     .size = {600, 960},
                     .probe = {630, 480, kGreen}},
        BackdropCase{.what = "turned_backdrop_leaves_the_clear_colour_in_the_corners",
                     .sprite = "Sprites/Test/Blue",
                     .turn = 0.05f,
                     .probe = {2, 2, kGreen}},
        BackdropCase{.what = "plain_rectangle_is_no_picture_to_trust",
                     .size = {640, 960},
                     .tint = {0, 0, 255, 128},
                     .probe = {5, 5, {0, 127, 128, 255}, 2}}),
    [](const ::testing::TestParamInfo<BackdropCase>& row) { return std::string(row.param.what); });

}  // namespace
}  // namespace pf::test
