#pragma once
// Handlers registered under an id, called in the order they were added. Calls run on a
// snapshot, so a handler may add or remove handlers (itself included) while it runs: the
// ones added then are called from the next notify on, the ones removed still hear this one.
// Not locked: an owner shared between threads guards it and calls handlers() under its lock.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace pf {

template <typename... Args>
class ListenerList {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns the id that removes the handler again; ids are never reused.
  int add(Handler handler) {
    const int id = next_id_++;
    entries_.emplace_back(id, std::move(handler));
    return id;
  }
  // An unknown or already removed id is no error.
  void remove(int id) {
    std::erase_if(entries_, [id](const auto& entry) { return entry.first == id; });
  }
  void clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // The handlers in order, for calling outside the owner's lock.
  std::vector<Handler> handlers() const {
    std::vector<Handler> out;
    out.reserve(entries_.size());
    for (const auto& entry : entries_)
      if (entry.second) out.push_back(entry.second);
    return out;
  }

  template <typename... CallArgs>
  void notify(CallArgs&&... args) const {
    for (const Handler& handler : handlers()) handler(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> entries_;
  int next_id_ = 1;
};

}  // namespace pf
