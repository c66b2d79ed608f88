/*
 * Reduces recorded frame times, from a chosen frame onwards, to a few figures in milliseconds and
 * formats them as one line.
 */
#include "platform/runtime/frame_times.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pf {

FrameTimeSummary FrameTimes::summary(size_t first) const {
  FrameTimeSummary s;
  // Also guarantees at least one value below, which the median's indexing and back() rely on.
  if (first >= seconds_.size()) return s;
  std::vector<double> sorted(seconds_.begin() + static_cast<std::ptrdiff_t>(first), seconds_.end());
  s.frames = sorted.size();
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  const double median = n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  // Nearest rank: the smallest value with at least 99 % of the frames at or below it.
  const size_t rank = static_cast<size_t>(std::ceil(0.99 * static_cast<double>(n)));
  s.median_ms = median * 1000;
  // Ranks count from 1 and indexes from 0: for 150 frames, 148.5 rounds up to rank 149, which is
  // sorted[148].
  s.p99_ms = sorted[std::max<size_t>(rank, 1) - 1] * 1000;
  s.worst_ms = sorted.back() * 1000;
  // upper_bound skips values equal to the budget, so a frame exactly on it is not counted as over.
  s.over_budget = static_cast<size_t>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), kBudgetSeconds));
  return s;
}

std::string summary_line(const FrameTimeSummary& s) {
  char line[200];
  std::snprintf(line, sizeof line,
                "frame time over %zu frames: median %.2f ms, 99th percentile %.2f ms, worst %.2f ms, %zu over %.1f ms",
                s.frames, s.median_ms, s.p99_ms, s.worst_ms, s.over_budget, FrameTimes::kBudgetSeconds * 1000);
  return line;
}

}  // namespace pf
