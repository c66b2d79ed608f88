#pragma once
// Carries callbacks of the direct ad network from its own thread to the main thread. A
// wrapped handler, called on any thread, only copies its arguments into the engine's
// main-thread queue; the body runs at the start of the next frame, on the main thread, in
// the order the calls were made, and not at all once the owner is gone.
#include <atomic>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/core/main_thread_queue.h"

class MainThreadHandover {
 public:
  explicit MainThreadHandover(pf::MainThreadQueue* queue) : state_(std::make_shared<State>(queue)) {}
  ~MainThreadHandover() { state_->open = false; }
  MainThreadHandover(const MainThreadHandover&) = delete;
  MainThreadHandover& operator=(const MainThreadHandover&) = delete;

  // wrap<const Error&>([this](const Error& e) { ... }): the argument types are named, the
  // body may be any callable taking them.
  template <class... Args, class Body>
  std::function<void(Args...)> wrap(Body body) const {
    return [state = state_, body = std::move(body)](Args... args) {
      state->post([state, body, tuple = std::make_tuple(std::decay_t<Args>(args)...)]() {
        if (state->open) std::apply(body, tuple);
      });
    };
  }

 private:
  struct State {
    explicit State(pf::MainThreadQueue* q) : queue(q) {}
    void post(std::function<void()> action) {
      if (queue) queue->post(std::move(action));
    }
    pf::MainThreadQueue* queue;
    std::atomic<bool> open{true};
  };
  std::shared_ptr<State> state_;
};
