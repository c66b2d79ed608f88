#pragma once
// The page's loop on a screen that stays still. Display frames cost the browser a task
// each even when nothing is drawn, so after a while of frames that changed nothing the
// loop runs from a slow timer instead (the game's time still passes, at kSleepTickSeconds
// a frame), until a frame changes the picture or input comes, which bring the display's
// frames back at once. Asleep with nothing waiting on time (no sound heard, no timer
// pending), the page's loop stops altogether, game time with it, until input, a change of
// visibility or one of the page's own callbacks wakes it.
namespace pf {

class StillScreen {
 public:
  // A slow pass runs its time as several frames (Runtime::kMaxFrameSeconds at most each).
  static constexpr double kSleepTickSeconds = 0.5;
  // Longer than a blink's half period, so a blinking caption stays on display frames.
  static constexpr double kSleepAfterSeconds = 1.0;

  // One frame made at `now` (seconds), which drew a changed picture or not. True when the
  // loop's pace changes with it: to the slow timer if asleep() now, else back to frames.
  bool frame(double now, bool drew);
  // Input came, or the page was hidden or shown: back to display frames. True if it slept.
  bool wake();
  bool asleep() const { return asleep_; }

 private:
  bool asleep_ = false;
  double still_since_ = -1;  // the first still frame of the current run; -1: none yet
};

}  // namespace pf
