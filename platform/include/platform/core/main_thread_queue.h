#pragma once
// Actions posted from any thread, run on the main thread when the frame drains the queue.
#include <functional>
#include <mutex>
#include <vector>

namespace pf {

class MainThreadQueue {
 public:
  void post(std::function<void()> action);
  // Runs every action posted before the call, in posting order; actions posted while
  // draining wait for the next drain. Returns how many ran.
  size_t drain();
  size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> actions_;
};

}  // namespace pf
