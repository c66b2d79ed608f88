#pragma once
// The fire button's pending event, polled by the game controllers once per frame.
// 0 nothing pending, 1 pressed, 2 released after a press, 3 the pointer left the button.
#include <cstdint>

class UIButtonDown {
 public:
  inline static thread_local int32_t FireBall = 0;
};
