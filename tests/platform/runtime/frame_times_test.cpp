// The frame-time summary printed at the end of a windowed run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/frame_times.h"

namespace {

struct SummaryCase {
  const char* name;
  std::vector<double> ms;
  double median, p99, worst;
  size_t over;
};

class FrameTimesSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(FrameTimesSummary, MedianNearestRankPercentileWorstAndOverBudget) {
  const SummaryCase& c = GetParam();
  pf::FrameTimes t;
  for (double ms : c.ms) t.add(ms / 1000);
  const pf::FrameTimeSummary s = t.summary();
  EXPECT_EQ(s.frames, c.ms.size());
  EXPECT_NEAR(s.median_ms, c.median, 1e-9);
  EXPECT_NEAR(s.p99_ms, c.p99, 1e-9);
  EXPECT_NEAR(s.worst_ms, c.worst, 1e-9);
  EXPECT_EQ(s.over_budget, c.over);
}

std::vector<double> Ramp(int n) {  // 1, 2, ..., n ms, out of order
  std::vector<double> v;
  for (int i = n; i >= 1; --i) v.push_back(i);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTimesSummary,
    ::testing::Values(SummaryCase{"None", {}, 0, 0, 0, 0}, SummaryCase{"One", {4}, 4, 4, 4, 0},
                      SummaryCase{"EvenCountAveragesTheMiddle", {1, 9, 3, 7}, 5, 9, 9, 0},
                      // 99 % of 100 is rank 99; of 200, rank 198.
                      SummaryCase{"Hundred", Ramp(100), 50.5, 99, 100, 84},
                      SummaryCase{"TwoHundred", Ramp(200), 100.5, 198, 200, 184},
                      // Exactly one period is within budget; a hair over is not.
                      SummaryCase{"Budget", {1000.0 / 60, 16.7, 2}, 1000.0 / 60, 16.7, 16.7, 1}),
    [](const ::testing::TestParamInfo<SummaryCase>& row) { return std::string(row.param.name); });

// A measure that starts late leaves out the frames before it, the slow start-up ones too.
TEST(FrameTimesSince, SummarisesOnlyTheFramesFromTheFirstOn) {
  pf::FrameTimes t;
  for (double ms : {50.0, 40.0, 1.0, 3.0, 2.0}) t.add(ms / 1000);
  const pf::FrameTimeSummary s = t.summary(2);
  EXPECT_EQ(s.frames, 3u);
  EXPECT_NEAR(s.median_ms, 2, 1e-9);
  EXPECT_NEAR(s.worst_ms, 3, 1e-9);
  EXPECT_EQ(s.over_budget, 0u);
  EXPECT_EQ(t.summary(1).over_budget, 1u);
  EXPECT_EQ(t.summary(0).frames, 5u);
  for (size_t past : {5u, 6u, 1000u}) {
    EXPECT_EQ(t.summary(past).frames, 0u) << past;
    EXPECT_EQ(t.summary(past).worst_ms, 0) << past;
  }
}

TEST(FrameTimesLine, SaysEveryFigure) {
  pf::FrameTimes t;
  for (double ms : {2.0, 3.0, 20.0}) t.add(ms / 1000);
  EXPECT_EQ(pf::summary_line(t.summary()),
            "frame time over 3 frames: median 3.00 ms, 99th percentile 20.00 ms, worst 20.00 ms, 1 over 16.7 ms");
}

}  // namespace
