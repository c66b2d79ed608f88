#include "sdk_thread.h"

#include <chrono>

#ifdef __EMSCRIPTEN__
#include "platform/core/worker_tasks.h"
#endif

namespace pf::ads {

#ifdef __EMSCRIPTEN__
// The page's single-threaded network: raise() queues the callback and asks the frame loop to
// raise it between frames; wait_idle() raises what is queued at once, as the desktop's wait
// for its thread would. The hand-over to the main thread queue stays the callbacks' only path.

// No pauses in the page: callbacks already run in frame order, between frames.
SdkThread::SdkThread(uint64_t, int) {}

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
  if (!running_) run_queued();
}

uint64_t SdkThread::raised() const { return raised_; }

void SdkThread::run_queued() {
  running_ = true;
  while (!queue_.empty() && !stopping_) {
    std::function<void()> callback = std::move(queue_.front());
    queue_.pop_front();
    callback();
    ++raised_;
  }
  running_ = false;
}

void SdkThread::run() {}

#else

SdkThread::SdkThread(uint64_t seed, int jitter_us)
    : random_(seed ^ 0x7d1e'c7ULL), jitter_us_(jitter_us), thread_([this] { run(); }) {}

SdkThread::~SdkThread() { stop(); }

void SdkThread::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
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
      busy_ = true;
    }
    if (jitter_us_ > 0) std::this_thread::sleep_for(std::chrono::microseconds(random_.range(0, jitter_us_ + 1)));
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

#endif

}  // namespace pf::ads
