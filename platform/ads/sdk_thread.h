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
  // The page has no thread of its own (callbacks run between frames, or in wait_idle): an
  // empty id there.
  std::thread::id id() const { return thread_.get_id(); }
  uint64_t raised() const;

 private:
  // The pause before each callback on the desktop's thread; none in the page.
  struct Pauses {
    Random random;  // the thread's own
    int jitter_us;
  };

  void run();
  // The page's: raises the callbacks queued so far, in order, on the calling (the only) thread.
  void run_queued();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;  // a callback is running
  bool stopping_ = false;
  uint64_t raised_ = 0;
  Pauses pauses_;
  // The page's tasks posted to the frame loop may outlive this object: they check it is
  // still there.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::thread thread_;  // the desktop's; never started in the page
};

}  // namespace pf::ads
