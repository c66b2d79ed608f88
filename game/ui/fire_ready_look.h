#pragma once
// The fire button's look: its ready colour while a press would launch a ball, a dimmed one
// whenever a press would be ignored. Only the look changes; the button keeps taking the
// pointer. The screen that builds the button says when it is ready.
#include <functional>

#include "platform/core/math.h"
#include "platform/scene/component.h"

class FireReadyLook : public pf::Component {
 public:
  static constexpr pf::Color kReady{255, 255, 255, 255};
  static constexpr pf::Color kWaiting{120, 120, 130, 200};

  explicit FireReadyLook(std::function<bool()> ready) : Ready(std::move(ready)) {}

  void on_start() override { Apply(); }
  void on_update(float /*frame_seconds*/) override { Apply(); }

 private:
  void Apply();

  std::function<bool()> Ready;
};
