#include "platform/runtime/still_screen.h"

namespace pf {

bool StillScreen::frame(double now, bool drew) {
  if (drew) {
    still_since_ = -1;
    return wake();
  }
  if (still_since_ < 0) still_since_ = now;
  if (asleep_ || now - still_since_ < kSleepAfterSeconds) return false;
  asleep_ = true;
  return true;
}

bool StillScreen::wake() {
  if (!asleep_) return false;
  asleep_ = false;
  // Input may change nothing: the next still run starts from here, not from long ago.
  still_since_ = -1;
  return true;
}

}  // namespace pf
