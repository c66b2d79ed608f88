/*
 * Checks that letterbox() fits the 640 x 960 canvas into a window at one uniform scale, with
 * centred bars filling the spare room, and that points convert correctly both ways. A table of
 * window sizes drives the main test, which hands the viewport to both conversions. Window y runs
 * down and canvas y runs up, so the conversions have to flip it.
 */
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

struct LetterboxCase {
  const char* what;
  int window_w, window_h;
  Viewport expected;
};

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTest, FitsCentresAndMapsBack) {
  const LetterboxCase& c = GetParam();
  const Viewport v = letterbox(c.window_w, c.window_h);
  EXPECT_EQ(v.x, c.expected.x);
  EXPECT_EQ(v.y, c.expected.y);
  EXPECT_EQ(v.w, c.expected.w);
  EXPECT_EQ(v.h, c.expected.h);
  EXPECT_NEAR(v.scale, c.expected.scale, 1e-4);

  // The viewport's top-left pixel is the canvas's top-left corner (y up: y = 960), its
  // bottom-right the canvas's (640, 0).
  const Vec2 top_left = window_to_canvas(v, {float(v.x), float(v.y)});
  EXPECT_NEAR(top_left.x, 0, 1e-3);
  EXPECT_NEAR(top_left.y, kCanvasHeight, 1e-3);
  const Vec2 bottom_right = window_to_canvas(v, {float(v.x + v.w), float(v.y + v.h)});
  // Whole-pixel rounding of the viewport needs this wider tolerance: in the 1000 x 1000 case 667 /
  // 1.041667 is about 640.3, not 640.
  EXPECT_NEAR(bottom_right.x, kCanvasWidth, 1.0);
  EXPECT_NEAR(bottom_right.y, 0, 1.0);

  // Mapping there and back is the identity.
  for (Vec2 p : {Vec2{0, 0}, Vec2{320, 480}, Vec2{17.5f, 901}, Vec2{640, 960}}) {
    const Vec2 back = window_to_canvas(v, canvas_to_window(v, p));
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
  }
  // The bars lie outside the canvas.
  if (v.x > 0) {
    EXPECT_FALSE(inside_canvas(window_to_canvas(v, {v.x / 2.0f, c.window_h / 2.0f})));
  }
  if (v.y > 0) {
    EXPECT_FALSE(inside_canvas(window_to_canvas(v, {c.window_w / 2.0f, v.y / 2.0f})));
  }
  EXPECT_TRUE(inside_canvas(window_to_canvas(v, {c.window_w / 2.0f, c.window_h / 2.0f})));
}

// The smaller side ratio sets the scale. For 1080 x 1920 that is 1080 / 640 = 1.6875 rather than
// 1920 / 960 = 2, so the height is 960 * 1.6875 = 1620 and each bar takes (1920 - 1620) / 2 = 150.
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxTest,
                         ::testing::Values(LetterboxCase{"exact", 640, 960, {0, 0, 640, 960, 1.0f}},
                                           LetterboxCase{"half", 320, 480, {0, 0, 320, 480, 0.5f}},
                                           LetterboxCase{"tall", 640, 1920, {0, 480, 640, 960, 1.0f}},
                                           LetterboxCase{"wide", 1920, 960, {640, 0, 640, 960, 1.0f}},
                                           LetterboxCase{"phone", 1080, 1920, {0, 150, 1080, 1620, 1.6875f}},
                                           LetterboxCase{
                                               "square", 1000, 1000, {166, 0, 667, 1000, 1000.0f / 960}},
                                           LetterboxCase{"landscape", 1280, 720, {400, 0, 480, 720, 0.75f}}),
                         [](const auto& row) { return std::string(row.param.what); });

TEST(Letterbox, PixelRowsMapWithYUp) {
  const Viewport v = letterbox(640, 960);
  // Window row 0 is the top of the canvas, row 960 its bottom.
  EXPECT_FLOAT_EQ(window_to_canvas(v, {100, 0}).y, 960);
  EXPECT_FLOAT_EQ(window_to_canvas(v, {100, 960}).y, 0);
  EXPECT_FLOAT_EQ(window_to_canvas(v, {100, 200}).y, 760);
  EXPECT_FLOAT_EQ(window_to_canvas(v, {100, 200}).x, 100);
}

TEST(Letterbox, EmptyWindowMapsNothingIntoTheCanvas) {
  // A zero or negative side leaves no room to scale into, so the result must equal a default
  // Viewport, and converting through that must still give a point outside the canvas.
  for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 960}, std::pair{-5, 100}}) {
    const Viewport v = letterbox(w, h);
    EXPECT_EQ(v, Viewport{});
    EXPECT_FALSE(inside_canvas(window_to_canvas(v, {0, 0})));
  }
}

}  // namespace
}  // namespace pf
