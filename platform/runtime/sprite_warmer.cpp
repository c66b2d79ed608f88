/*
 * Reads the count of sprites left under the mutex; zero means done.
 */
#include "platform/runtime/sprite_warmer.h"

namespace pf {

bool SpriteWarmer::done() const {
  std::lock_guard lock(mutex_);
  return left_ == 0;
}

}  // namespace pf
