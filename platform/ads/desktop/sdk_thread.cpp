// The simulated network's own thread.
#include "sdk_thread.h"

#include <chrono>

namespace pf::ads {

// Calls queued callbacks one at a time on a thread that starts with the object. raise() adds to
// the queue under mutex_ and wakes run(), which makes each call with the lock released, so a
// callback may itself raise more. thread_ is declared last in the class, so run() starts only once
// the other members exist.
SdkThread::SdkThread(uint64_t seed, int jitter_us)
    : pauses_{Random(seed ^ 0x7d1e'c7ULL), jitter_us}, thread_([this] { run(); }) {}

SdkThread::~SdkThread() { stop(); }

void SdkThread::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // A callback that calls stop() is on thread_ itself, where join() would wait for its own end.
  if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id()) thread_.join();
}

void SdkThread::raise(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(callback));
  }
  wake_.notify_one();
}

void SdkThread::wait_idle() {
  if (std::this_thread::get_id() == thread_.get_id()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return stopping_ || (queue_.empty() && !busy_); });
}

uint64_t SdkThread::raised() const {
  std::lock_guard lock(mutex_);
  return raised_;
}

void SdkThread::run() {
  for (;;) {
    std::function<void()> callback;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping drops what is not raised yet: a network that shuts down calls no one.
      if (stopping_) {
        queue_.clear();
        break;
      }
      callback = std::move(queue_.front());
      queue_.pop_front();
      // Set under the same lock as the pop, so wait_idle() cannot see an empty queue while this
      // callback has yet to run.
      busy_ = true;
    }
    if (pauses_.jitter_us > 0)
      std::this_thread::sleep_for(std::chrono::microseconds(pauses_.random.range(0, pauses_.jitter_us + 1)));
    callback();
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
      ++raised_;
    }
    idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace pf::ads
