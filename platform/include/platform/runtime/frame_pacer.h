#pragma once
// Frame pacing for a display without vsync: the loop sleeps until the next 1/60 s deadline
// instead of spinning. Deadlines follow each other exactly, so the rate does not drift; a
// frame that overran starts a new schedule instead of being made up by a burst of frames.
namespace pf {

class FramePacer {
 public:
  explicit FramePacer(double frames_per_second = 60) : period_(1.0 / frames_per_second) {}

  // Call once per frame with the current time in seconds, before presenting; returns how
  // long to sleep first.
  double wait_seconds(double now);

  double period() const { return period_; }

 private:
  double period_;
  double next_deadline_ = -1;
};

}  // namespace pf
