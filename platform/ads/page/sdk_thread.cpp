#include "sdk_thread.h"

#include "platform/core/worker_tasks.h"

namespace pf::ads {

// The page's single-threaded network: raise() queues the callback and asks the frame loop to
// raise it between frames; wait_idle() raises what is queued at once, as the desktop's wait
// for its thread would. The hand-over to the main thread queue stays the callbacks' only path.

// No pauses in the page: callbacks already run in frame order, between frames.
SdkThread::SdkThread(uint64_t seed, int) : pauses_{Random(seed), 0} {}

SdkThread::~SdkThread() {
  stop();
  *alive_ = false;
}

void SdkThread::stop() {
  stopping_ = true;
  queue_.clear();
}

void SdkThread::raise(std::function<void()> callback) {
  if (stopping_) return;
  queue_.push_back(std::move(callback));
  worker_tasks().post([this, alive = alive_] {
    if (*alive) run_queued();
  });
}

void SdkThread::wait_idle() {
  // From inside a callback it returns at once, as on the network's own thread.
  if (!busy_) run_queued();
}

uint64_t SdkThread::raised() const { return raised_; }

void SdkThread::run_queued() {
  busy_ = true;
  while (!queue_.empty() && !stopping_) {
    std::function<void()> callback = std::move(queue_.front());
    queue_.pop_front();
    callback();
    ++raised_;
  }
  busy_ = false;
}

void SdkThread::run() {}

}  // namespace pf::ads
