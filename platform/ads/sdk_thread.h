#pragma once
// The thread a simulated network raises its callbacks on: a FIFO of callbacks run one at a
// time, with an optional random pause before each (to shake out hand-over faults).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/random.h"

namespace pf::ads {

class SdkThread {
 public:
  SdkThread(uint64_t seed, int jitter_us);
  ~SdkThread();  // drops what is not raised yet, then joins
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  void raise(std::function<void()> callback);
  // Blocks until every callback raised before the call has run. Called on the thread
  // itself it returns at once (nothing it waits for could run meanwhile).
  void wait_idle();
  void stop();
#ifdef __EMSCRIPTEN__
  // No thread of its own in the page: callbacks run between frames (or in wait_idle).
  std::thread::id id() const { return {}; }
#else
  std::thread::id id() const { return thread_.get_id(); }
#endif
  uint64_t raised() const;

 private:
  void run();
#ifdef __EMSCRIPTEN__
  // Raises the callbacks queued so far, in order, on the calling (the only) thread.
  void run_queued();
  bool running_ = false;
  // Tasks posted to the frame loop may outlive this object: they check it is still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
#endif

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
#ifndef __EMSCRIPTEN__
  bool busy_ = false;
#endif
  bool stopping_ = false;
  uint64_t raised_ = 0;
#ifndef __EMSCRIPTEN__
  Random random_;  // the thread's own, for the pauses
  int jitter_us_;
#endif
#ifndef __EMSCRIPTEN__
  std::thread thread_;
#endif
};

}  // namespace pf::ads
