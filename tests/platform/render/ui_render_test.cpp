/*
 * Draws UI controls and sprites on a 640 by 960 canvas and checks the pixels that come out. The
 * first two tests render a single shot and measure its lit areas with ink(). The others go through
 * Frames, which keeps one renderer over an in-memory surface, so a test can change a texture, a
 * label or the pointer between draws and then sample points with at(). A change shows up in at()
 * after the next draw(), so each check follows a draw. Positions are canvas points with y rising
 * from the bottom edge, and controls are placed by their centre.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "render_fixture.h"

namespace pf::test {
namespace {

// Vertical two-colour gradient over the whole vertex list, by height.
class Gradient : public VertexEffect {
 public:
  Gradient(Color top, Color bottom) : top_(top), bottom_(bottom) {}
  void edit_vertices(std::vector<UiVertex>& vertices) override {
    if (vertices.empty()) return;
    float lo = vertices[0].position.y, hi = lo;
    for (const UiVertex& v : vertices) lo = std::min(lo, v.position.y), hi = std::max(hi, v.position.y);
    for (UiVertex& v : vertices) {
      // When all vertices share one height the division would be by zero, so t becomes 1 and they
      // take the top colour.
      const float t = hi > lo ? (v.position.y - lo) / (hi - lo) : 1;
      // The bytes are promoted to int before the subtraction, so a falling channel works too: from
      // 255 at the bottom to 0 at the top, t = 0.5 gives 127.5, stored as 127.
      auto mix = [t](uint8_t b, uint8_t a) { return uint8_t(b + t * (a - b)); };
      v.color = {mix(bottom_.r, top_.r), mix(bottom_.g, top_.g), mix(bottom_.b, top_.b),
                 mix(bottom_.a, top_.a)};
    }
  }

 private:
  Color top_, bottom_;
};

// A software target kept across frames, so uploads are reused the way a window's are.
class Frames {
 public:
  Frames(Scene& scene, UiSystem& ui) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_RGBA32);
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    renderer_ = Renderer::create(sdl_, scene, ui);
  }
  ~Frames() {
    // The renderer was created on sdl_, so it has to go first. Left to the member's own destructor
    // it would be released after this body, when sdl_ no longer exists.
    renderer_.reset();
    SDL_DestroyRenderer(sdl_);
    SDL_FreeSurface(surface_);
  }
  bool ready() const { return renderer_ != nullptr; }
  uint64_t uploads() const { return renderer_->upload_count(); }
  void draw() {
    renderer_->draw(640, 960);
    // SDL may batch drawing commands; the flush makes them reach the surface memory that at()
    // reads directly.
    SDL_RenderFlush(sdl_);
  }
  // Canvas point (y up).
  Color at(int x, int y) const {
    // Surface rows run downwards, so canvas y = 0 is read from row 959. The pitch is in bytes and
    // a pixel takes four, in r, g, b, a order. There is no bounds check: x must stay in 0..639 and
    // y in 0..959.
    const auto* p = static_cast<const uint8_t*>(surface_->pixels) + (959 - y) * surface_->pitch + 4 * x;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* sdl_;
  std::unique_ptr<Renderer> renderer_;
};

// Pixels brighter than the background inside [x0, x1) x [y0, y1).
int ink(const Texture& shot, int x0, int y0, int x1, int y1) {
  int n = 0;
  // get_pixels takes a width and a height, hence the differences. A pixel counts when its
  // strongest channel is above 60, so a pure blue or red glyph counts as much as a white one.
  for (const Color& c : shot.get_pixels(x0, y0, x1 - x0, y1 - y0)) n += std::max({c.r, c.g, c.b}) > 60;
  return n;
}

class UiRender : public RenderFixture {};

TEST_F(UiRender, TraditionalChineseLabelPutsInkInThePng) {
  control("Tip", {320, 480}, {400, 100}).add<Label>(LabelDef{.text = "點數不足", .font_size = 48});
  const auto file = root_ / "tip.png";
  ASSERT_TRUE(render_to_png(scene_, ui_, file));
  const auto shot = read_png(file);
  ASSERT_NE(shot, nullptr);
  // The 400 by 100 box centred on (320, 480) spans x 120..520 and y 430..530, which is the area
  // measured here.
  const int inside = ink(*shot, 120, 430, 520, 530);
  EXPECT_GT(inside, 1500) << "four 48 px characters";
  EXPECT_EQ(ink(*shot, 0, 0, 640, 960), inside) << "nothing outside the label's box";
  // Four separate characters: columns with ink come in four runs.
  int runs = 0;
  bool in_run = false;
  for (int x = 120; x < 520; ++x) {
    const bool has = ink(*shot, x, 430, x + 1, 530) > 0;
    // A run is counted at the column where ink begins, so columns 0 1 1 0 1 make two runs. A
    // character with a vertical gap inside it adds more than one, which is why the check below is
    // a minimum.
    runs += has && !in_run;
    in_run = has;
  }
  EXPECT_GE(runs, 4);
}

TEST_F(UiRender, GradientEffectColoursAreWhatIsDrawn) {
  Object& o = control("Title", {320, 480}, {500, 400});
  o.add<Label>(LabelDef{.text = "點", .font_size = 300});
  o.add<Gradient>(Color{255, 0, 0, 255}, Color{0, 0, 255, 255});
  const auto shot = render_to_texture(scene_, ui_);
  ASSERT_NE(shot, nullptr);
  // Both start outside the canvas, so a shot with no ink leaves top - bottom at -961 and fails the
  // height check before any band is computed.
  int top = -1, bottom = 960;
  for (int y = 0; y < 960; ++y)
    if (ink(*shot, 0, y, 640, y + 1) > 0) top = std::max(top, y), bottom = std::min(bottom, y);
  ASSERT_GT(top - bottom, 150) << "the glyph should be big";
  // Averages red and blue over the lit pixels of rows y0 up to but not including y1, so the dark
  // background doesn't pull the result down. With no lit pixel it returns zeros instead of
  // dividing by zero.
  auto mean = [&](int y0, int y1) {
    long r = 0, b = 0, n = 0;
    for (const Color& c : shot->get_pixels(0, y0, 640, y1 - y0))
      if (std::max({c.r, c.g, c.b}) > 60) r += c.r, b += c.b, ++n;
    return std::pair{n ? r / n : 0, n ? b / n : 0};
  };
  // The height is at least 151 here, so a band has 18 rows or more. The top band ends at top + 1
  // because the end row is exclusive.
  const int band = (top - bottom) / 8;
  const auto [top_r, top_b] = mean(top - band, top + 1);
  const auto [low_r, low_b] = mean(bottom, bottom + band);
  EXPECT_GT(top_r, 180);
  EXPECT_LT(top_b, 80);
  EXPECT_GT(low_b, 180);
  EXPECT_LT(low_r, 80);
  // No green anywhere: the label's own white does not leak through.
  for (const Color& c : shot->pixels()) ASSERT_LT(c.g, 10);
}

TEST_F(UiRender, TextureImageShowsNewPixelsAfterApply) {
  auto texture = std::make_shared<Texture>(4, 4, Color{255, 0, 0, 255});
  for (int x = 0; x < 4; ++x) texture->set_pixel(x, 0, {0, 255, 0, 255});  // bottom row
  texture->apply();
  Object& gauge = control("Gauge", {320, 480}, {100, 100});
  TextureImage& raw = gauge.add<TextureImage>(TextureImageDef{.texture = texture});
  Frames frames(scene_, ui_);
  ASSERT_TRUE(frames.ready());
  frames.draw();
  // The gauge covers y 430..530, so each of the four texture rows is 25 pixels high: 440 falls in
  // row 0 and 520 in row 3.
  EXPECT_EQ(frames.at(320, 440), (Color{0, 255, 0, 255})) << "row 0 is the bottom edge";
  EXPECT_EQ(frames.at(320, 520), (Color{255, 0, 0, 255}));

  texture->set_pixels(0, 0, 4, 4, std::vector<Color>(16, Color{0, 0, 255, 255}));
  texture->apply();
  // The same Frames draws again, so pixels kept from the first upload would still show green and
  // red here.
  frames.draw();
  EXPECT_EQ(frames.at(320, 440), (Color{0, 0, 255, 255}));
  EXPECT_EQ(frames.at(320, 520), (Color{0, 0, 255, 255}));

  // A new texture replaces the old one, which may then go away.
  raw.set_texture(std::make_shared<Texture>(2, 2, Color{255, 255, 255, 255}));
  // Drops the test's own reference before drawing, so the frame can't count on the test keeping
  // the old texture alive.
  texture.reset();
  frames.draw();
  EXPECT_EQ(frames.at(320, 480), (Color{255, 255, 255, 255}));
  raw.set_texture(nullptr);
  frames.draw();
  EXPECT_EQ(frames.at(320, 480), (Color{0, 0, 0, 255}));
}

TEST_F(UiRender, LabelsDrawnBeforeTheAtlasGrewStillDrawTheirGlyphs) {
  control("First", {320, 800}, {300, 100}).add<Label>(LabelDef{.text = "點數", .font_size = 60});
  Frames frames(scene_, ui_);
  frames.draw();
  std::vector<Color> before;
  // This is exactly the first label's box: 300 by 100 centred on (320, 800).
  for (int y = 750; y < 850; ++y)
    for (int x = 170; x < 470; ++x) before.push_back(frames.at(x, y));
  // Guards the comparison at the end, which two blank areas would also pass.
  ASSERT_GT(std::count_if(before.begin(), before.end(), [](Color c) { return c.r > 60; }), 500);

  // Enough new glyphs to make the atlas grow, drawn elsewhere.
  std::string many;
  // Builds three-byte UTF-8 by hand, a form that fits code points from 0x0800 to 0xFFFF. 0x4E00
  // becomes E4 B8 80.
  for (char32_t cp = 0x4E00; cp < 0x4E00 + 200; ++cp) {
    many += char(0xE0 | (cp >> 12));
    many += char(0x80 | ((cp >> 6) & 0x3F));
    many += char(0x80 | (cp & 0x3F));
    if (cp % 50 == 49) many += '\n';
  }
  // Four lines rising from the bottom edge, well clear of the first label.
  control("Second", {320, 200}, {640, 300})
      .add<Label>(LabelDef{.text = many, .font_size = 60, .v_align = VAlign::Bottom});
  frames.draw();
  std::vector<Color> after;
  for (int y = 750; y < 850; ++y)
    for (int x = 170; x < 470; ++x) after.push_back(frames.at(x, y));
  // The match is exact, so a first label whose glyphs were sampled from the wrong place after the
  // growth would fail.
  EXPECT_EQ(before, after);
}

TEST_F(UiRender, PressedTintShowsWhileThePressIsOverTheButton) {
  Object& b = control("Start", {320, 480}, {200, 80});
  b.add<Image>();
  b.add<Button>(ButtonDef{.pressed_tint = Color{100, 100, 100, 255}});
  Frames frames(scene_, ui_);
  // Draws before sampling, so every check sees the state left by the pointer call just before it.
  auto shown = [&] {
    frames.draw();
    return frames.at(320, 480);
  };
  EXPECT_EQ(shown(), (Color{255, 255, 255, 255}));
  ui_.pointer_down({320, 480});
  EXPECT_TRUE(near(shown(), {100, 100, 100, 255}));
  // The button spans x 220..420 and y 440..520, so this point is outside it and (330, 470) is
  // inside. The pointer is still down, so the tint must return without a second pointer_down.
  ui_.pointer_move({600, 900});
  EXPECT_EQ(shown(), (Color{255, 255, 255, 255}));
  ui_.pointer_move({330, 470});
  EXPECT_TRUE(near(shown(), {100, 100, 100, 255}));
  ui_.pointer_up({330, 470});
  EXPECT_EQ(shown(), (Color{255, 255, 255, 255}));
}

// A fill that paints the whole canvas opaque (a full-screen ad's backdrop) hides what is
// under it, so the frame skips it; anything less leaves it to be drawn.
struct CoverCase {
  const char* name;
  Vec2 size;
  Color color;
  // Expected outcome: true where the fill reaches every canvas edge with alpha 255.
  bool hides;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CoverCase; failures then show the name instead of raw bytes.
void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class CoverRender : public RenderFixture, public ::testing::WithParamInterface<CoverCase> {};

TEST_P(CoverRender, WhatAnOpaqueFullCanvasFillHidesIsNotDrawn) {
  const CoverCase& c = GetParam();
  write_sprite("Sprites/Test/Under", 4, 4, [](int, int) { return Color{250, 20, 20, 255}; });
  write_sprite("Sprites/Test/Below", 4, 4, [](int, int) { return Color{250, 250, 20, 255}; });
  write_sprite("Sprites/Test/Over", 4, 4, [](int, int) { return Color{20, 250, 20, 255}; });
  object_at("Board", {320, 480}).add<SpriteRenderer>(SpriteDef{.sprite = "Sprites/Test/Under", .size = {640, 960}});
  control("Below", {100, 100}, {50, 50}, 1).add<Image>(ImageDef{.sprite = "Sprites/Test/Below"});
  control("Cover", {320, 480}, c.size, 2).add<Image>(ImageDef{.color = c.color});
  control("Above", {320, 480}, {50, 50}, 3).add<Image>(ImageDef{.sprite = "Sprites/Test/Over"});
  Frames frames(scene_, ui_);
  ASSERT_TRUE(frames.ready());
  frames.draw();
  // The board and the control below are uploaded only when they can be seen.
  EXPECT_EQ(frames.uploads(), c.hides ? 1u : 3u);
  EXPECT_EQ(frames.at(320, 480), (Color{20, 250, 20, 255}));  // the control above is drawn
  if (c.hides) {
    // This point lies inside the lower control's box, x and y 75..125, so that control's yellow
    // would show if it were drawn over the cover.
    EXPECT_EQ(frames.at(100, 100), c.color);
  }
}

// The last two cases each miss by little: alpha 254 lets a trace through, and a height of 958
// centred on 480 covers y 1..959, leaving one row bare at each end.
const CoverCase kCovers[] = {
    {"Opaque", {640, 960}, {18, 20, 32, 255}, true},
    {"LargerThanTheCanvas", {700, 1000}, {18, 20, 32, 255}, true},
    {"AlmostOpaque", {640, 960}, {18, 20, 32, 254}, false},
    {"TwoRowsShort", {640, 958}, {18, 20, 32, 255}, false},
};
// The names become part of the test names, so they must be unique and use letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Covers, CoverRender, ::testing::ValuesIn(kCovers),
                         [](const ::testing::TestParamInfo<CoverCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pf::test
