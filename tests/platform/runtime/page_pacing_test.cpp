// The page's loop on a still screen, and the canvas's pixel ratio.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/runtime/backing_store.h"
#include "platform/runtime/still_screen.h"

namespace {

TEST(StillScreen, SleepsAfterASecondOfStillFramesAndAChangedFrameWakesIt) {
  pf::StillScreen still;
  double t = 0;
  // Drawn frames never sleep.
  for (; t < 3; t += 1.0 / 60) ASSERT_FALSE(still.frame(t, true));
  const double quiet = t;
  bool slept = false;
  for (; t < quiet + pf::StillScreen::kSleepAfterSeconds - 0.05; t += 1.0 / 60) slept = slept || still.frame(t, false);
  EXPECT_FALSE(slept) << "asleep before the screen was still for long";
  for (; t < quiet + pf::StillScreen::kSleepAfterSeconds + 0.05 && !slept; t += 1.0 / 60) slept = still.frame(t, false);
  ASSERT_TRUE(slept);
  EXPECT_TRUE(still.asleep());
  // Told once: the slow ticks that follow change nothing more.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(still.frame(t += pf::StillScreen::kSleepTickSeconds, false));
  EXPECT_TRUE(still.frame(t += pf::StillScreen::kSleepTickSeconds, true)) << "a changed picture brings frames back";
  EXPECT_FALSE(still.asleep());
}

TEST(StillScreen, InputWakesItAndTheStillTimeStartsAgain) {
  pf::StillScreen still;
  EXPECT_FALSE(still.wake()) << "awake already";
  double t = 0;
  while (!still.frame(t, false)) t += 1.0 / 60;
  EXPECT_TRUE(still.wake());
  EXPECT_FALSE(still.asleep());
  // Input that changed nothing: a whole still second again before the next sleep.
  t += 1.0 / 60;
  EXPECT_FALSE(still.frame(t, false));
  EXPECT_FALSE(still.frame(t + pf::StillScreen::kSleepAfterSeconds - 0.01, false));
  EXPECT_TRUE(still.frame(t + pf::StillScreen::kSleepAfterSeconds, false));
}

struct RatioCase {
  const char* name;
  double css_w, css_h, device;
  bool software;
  double want;
};
void PrintTo(const RatioCase& c, std::ostream* os) { *os << c.name; }

class BackingRatio : public ::testing::TestWithParam<RatioCase> {};

TEST_P(BackingRatio, IsTheDevicesCappedWhereTheArtGainsNothing) {
  const RatioCase& c = GetParam();
  const double got = pf::backing_pixel_ratio(c.css_w, c.css_h, c.device, c.software);
  EXPECT_NEAR(got, c.want, 1e-9);
  // The picture's buffer pixels per canvas unit, never past the cap unless at 1.
  const double fit = std::min(c.css_w / 640, c.css_h / 960);
  if (got > 1 && fit > 0) {
    EXPECT_LE(fit * got, pf::kMaxBackingPerCanvasUnit + 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BackingRatio,
    ::testing::Values(
        // 390 CSS pixels across hold the 640 units at 0.609: 1.25 buffer pixels a unit is 2.05.
        RatioCase{"PhoneAt3x", 390, 844, 3, false, 1.25 / (390.0 / 640)},
        RatioCase{"PhoneAt2xIsBelowTheCap", 390, 844, 2, false, 2},
        RatioCase{"PhoneAt1x", 390, 844, 1, false, 1},
        RatioCase{"SmallPhoneAt3x", 320, 480, 3, false, 2.5},
        RatioCase{"LandscapePhoneAt3xIsBelowTheCap", 844, 390, 3, false, 3},
        RatioCase{"DesktopAt2x", 1280, 800, 2, false, 1.5},
        RatioCase{"HugeScreenNeverBelowOne", 3840, 2160, 2, false, 1},
        RatioCase{"WithoutWebGlTheCssSize", 390, 844, 3, true, 1},
        RatioCase{"NoSizeYetTheDevices", 0, 0, 3, false, 3},
        RatioCase{"NoDeviceRatio", 390, 844, 0, false, 1}),
    [](const ::testing::TestParamInfo<RatioCase>& row) { return std::string(row.param.name); });

}  // namespace
