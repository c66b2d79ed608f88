#pragma once
// A second pointer handler of the fire button, keeping press/release/leave flags and how
// long the button has been held. Nothing in the game reads this board.
#include "platform/scene/component.h"

class BtnFireInfo {
 public:
  // Set at every press, release and leave; nothing clears them.
  inline static thread_local bool Down = false;
  inline static thread_local bool Up = false;
  inline static thread_local bool Exit = false;
  // Seconds the button has been held; 0 while it is not held.
  inline static thread_local float timer = 0;
};

class Ani_BtnFire : public pf::Component {
 public:
  void on_pointer_down() override;
  void on_pointer_up() override;
  void on_pointer_exit() override;
  void on_update(float frame_seconds) override;

 private:
  bool DownState = false;
};
