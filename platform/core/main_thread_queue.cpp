/*
 * Holds posted actions under a lock until drain runs them in posting order.
 */
#include "platform/core/main_thread_queue.h"

namespace pf {

void MainThreadQueue::post(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  actions_.push_back(std::move(action));
}

size_t MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole batch lets actions run unlocked; what they post waits for the next drain.
    batch.swap(actions_);
  }
  for (auto& action : batch) action();
  return batch.size();
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return actions_.size();
}

}  // namespace pf
