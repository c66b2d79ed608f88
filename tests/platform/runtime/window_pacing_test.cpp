// The window's remembered size and the 60 Hz frame cap used when the display has no vsync.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/runtime/frame_pacer.h"
#include "platform/runtime/window_size.h"
#include "platform/store/preference_store.h"
#include "support/temp_dir.h"

namespace pf {
// Sits in namespace pf because googletest finds PrintTo through the argument's own namespace; a
// failed comparison then reads 445x668 instead of a dump of bytes.
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }
}  // namespace pf

namespace {

struct SizeCase {
  const char* name;
  int saved_width, saved_height;  // 0: the key is not saved
  // Zero on both sides stands for a display whose usable area is unknown.
  int usable_width, usable_height;
  pf::WindowSize expected;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// Googletest builds a new fixture for each case, so each gets its own directory and no saved size
// leaks into the next.
class WindowSizeStore : public ::testing::TestWithParam<SizeCase> {
 protected:
  cptest::TempDir dir_{"cp-window"};
};

TEST_P(WindowSizeStore, OpensAtTheSavedSizeWhenItIsSaneAndFits) {
  const SizeCase& c = GetParam();
  const auto file = dir_.path() / "prefs.db";
  {
    // This store goes out of scope before the file is opened again, so the size checked below has
    // to come from the file and not from memory.
    auto store = pf::PreferenceStore::open(file);
    // Only zero skips the write: the -500 of the Negative case is stored, and it is the reading
    // side that must turn it down.
    if (c.saved_width) store->set_int(pf::kWindowWidthKey, c.saved_width);
    if (c.saved_height) store->set_int(pf::kWindowHeightKey, c.saved_height);
    ASSERT_TRUE(store->flush());
  }
  auto store = pf::PreferenceStore::open(file);
  EXPECT_EQ(pf::initial_window_size(*store, c.usable_width, c.usable_height), c.expected);
}

// A size that is turned down gives way to the default as a pair; one bad or absent side drops the
// other too. The default shrinks in 2:3: with 728 usable rows the height is 668, and 668 * 2 / 3 =
// 445.3 gives width 445. AbsurdlyLarge has no known display to be measured against, so a limit on
// the size itself must reject it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSizeStore,
    ::testing::Values(SizeCase{"NothingSavedOnABigDisplay", 0, 0, 1920, 1200, {640, 960}},
                      SizeCase{"NothingSavedOnALowDisplay", 0, 0, 1366, 728, {445, 668}},
                      SizeCase{"NothingSavedUnknownDisplay", 0, 0, 0, 0, {640, 960}},
                      SizeCase{"SavedSizeComesBack", 500, 900, 1920, 1200, {500, 900}},
                      SizeCase{"SavedLandscapeComesBackToo", 1200, 700, 1920, 1200, {1200, 700}},
                      SizeCase{"OnlyOneSideSaved", 500, 0, 1920, 1200, {640, 960}},
                      SizeCase{"TooSmall", 20, 30, 1920, 1200, {640, 960}},
                      SizeCase{"Negative", -500, 900, 1920, 1200, {640, 960}},
                      SizeCase{"AbsurdlyLarge", 100000, 900, 0, 0, {640, 960}},
                      SizeCase{"LargerThanThisDisplay", 1800, 1400, 1366, 728, {445, 668}}),
    [](const ::testing::TestParamInfo<SizeCase>& row) { return std::string(row.param.name); });

TEST(WindowSizeSave, SavedSizeSurvivesReopeningAndBadSizesWriteNothing) {
  cptest::TempDir dir{"cp-window"};
  const auto file = dir.path() / "prefs.db";
  {
    auto store = pf::PreferenceStore::open(file);
    EXPECT_TRUE(pf::save_window_size(*store, {720, 1080}));
    // The refused saves come after the good one, so a side written by either would spoil the
    // 720x1080 read back below.
    EXPECT_FALSE(pf::save_window_size(*store, {0, 1080}));
    EXPECT_FALSE(pf::save_window_size(*store, {720, 99999}));
  }
  auto store = pf::PreferenceStore::open(file);
  EXPECT_EQ(pf::initial_window_size(*store, 1920, 1200), (pf::WindowSize{720, 1080}));
}

struct FitCase {
  const char* name;
  pf::WindowSize size;
  // The frame sizes are totals for both sides together, added once to the window's size in the
  // checks.
  int usable_width, usable_height, frame_width, frame_height;
  pf::WindowSize expected;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class WindowFit : public ::testing::TestWithParam<FitCase> {};

// The window with its title bar and borders stays on the display, portrait 2:3.
TEST_P(WindowFit, TheWindowAndItsFrameFitTheUsableArea) {
  const FitCase& c = GetParam();
  const pf::WindowSize s =
      pf::fit_window_size(c.size, c.usable_width, c.usable_height, c.frame_width, c.frame_height);
  EXPECT_EQ(s, c.expected);
  // An unknown side, given as 0, sets no bound to check.
  if (c.usable_height > 0) {
    EXPECT_LE(s.height + c.frame_height, c.usable_height);
  }
  if (c.usable_width > 0) {
    EXPECT_LE(s.width + c.frame_width, c.usable_width);
  }
}

// The tighter side decides and the other follows at 2:3: 980 - 30 leaves 950 rows, so the width is
// 633; 500 - 10 leaves 490 columns, so the height is 735.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowFit,
    ::testing::Values(FitCase{"FitsWithItsTitleBar", {640, 960}, 1280, 1024, 2, 30, {640, 960}},
                      FitCase{"TitleBarWouldRunOffTheBottom", {640, 960}, 1280, 980, 2, 30, {633, 950}},
                      FitCase{"NarrowDisplay", {640, 960}, 500, 2000, 10, 30, {490, 735}},
                      FitCase{"UnknownDisplayKeepsTheSize", {640, 960}, 0, 0, 2, 30, {640, 960}},
                      FitCase{"NoFrameExactFit", {640, 960}, 640, 960, 0, 0, {640, 960}}),
    [](const ::testing::TestParamInfo<FitCase>& row) { return std::string(row.param.name); });

struct PaceCase {
  const char* name;
  std::vector<double> calls;  // the times the loop asks, each after sleeping the last answer
  // In seconds, one answer for the call at the same index.
  std::vector<double> waits;
};
void PrintTo(const PaceCase& c, std::ostream* os) { *os << c.name; }

class Pacing : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, SleepsToTheNextSixtiethWithoutDrift) {
  const PaceCase& c = GetParam();
  // One pacer serves the whole case, since each answer depends on the deadline left by the calls
  // before. The times are passed in, so nothing really sleeps.
  pf::FramePacer pacer;
  ASSERT_EQ(c.calls.size(), c.waits.size());
  for (size_t i = 0; i < c.calls.size(); ++i)
    EXPECT_NEAR(pacer.wait_seconds(c.calls[i]), c.waits[i], 1e-9) << "call " << i;
}

constexpr double P = 1.0 / 60;
// The first call starts the schedule and waits 0. In the late case the deadline P has passed at P
// + 0.002, yet the next stays 2 * P, so asking at P + 0.006 gives P - 0.006; a restarted schedule
// would give P - 0.004. After the overrun the next deadline is 0.2 + P, hence P - 0.004 at 0.204.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pacing,
    ::testing::Values(
        // 4 ms of work a frame: the rest of each sixtieth is slept, deadlines exactly P apart.
        PaceCase{"ShortFramesSleepTheRest", {0, 0.004, P + 0.004, 2 * P + 0.004}, {0, P - 0.004, P - 0.004, P - 0.004}},
        // A frame 2 ms late is not slept; the next one sleeps less, back on the schedule.
        PaceCase{"SlightlyLateKeepsTheSchedule", {0, P + 0.002, P + 0.006}, {0, 0, P - 0.006}},
        // A frame far behind starts a new schedule from now, with no burst of frames after.
        PaceCase{"OverrunStartsAgain", {0, 0.2, 0.204}, {0, 0, P - 0.004}}),
    [](const ::testing::TestParamInfo<PaceCase>& row) { return std::string(row.param.name); });

}  // namespace
