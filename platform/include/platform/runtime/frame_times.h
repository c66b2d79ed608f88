#pragma once
// How long frames took to make, summarised at the end of a run: the median, the 99th
// percentile (nearest rank) and the worst, in milliseconds.
#include <cstddef>
#include <string>
#include <vector>

namespace pf {

struct FrameTimeSummary {
  size_t frames = 0;
  double median_ms = 0;
  double p99_ms = 0;
  double worst_ms = 0;
  size_t over_budget = 0;  // frames longer than one 60 Hz period
};

class FrameTimes {
 public:
  static constexpr double kBudgetSeconds = 1.0 / 60.0;

  void add(double seconds) { seconds_.push_back(seconds); }
  size_t count() const { return seconds_.size(); }
  // The frames from the `first` on (0: all of them); past the end, none.
  FrameTimeSummary summary(size_t first = 0) const;

 private:
  std::vector<double> seconds_;
};

// "frame time over 3600 frames: median 1.2 ms, 99th percentile 3.4 ms, worst 9.8 ms, 0 over 16.7 ms"
std::string summary_line(const FrameTimeSummary& s);

}  // namespace pf
