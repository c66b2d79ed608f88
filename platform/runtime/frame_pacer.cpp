#include "platform/runtime/frame_pacer.h"

namespace pf {

double FramePacer::wait_seconds(double now) {
  if (next_deadline_ < 0 || now > next_deadline_ + period_) {
    // First frame, or a frame that overran by a whole period: start again from now.
    next_deadline_ = now + period_;
    return 0;
  }
  const double wait = next_deadline_ - now;
  next_deadline_ += period_;
  return wait > 0 ? wait : 0;
}

}  // namespace pf
