#pragma once
// Pointer handler of the fire button: turns press, release and leave into the code in
// UIButtonDown::FireBall.
#include "platform/scene/component.h"

class MyUIButton : public pf::Component {
 public:
  // A press on a fire button is under way; shared by every instance.
  inline static thread_local bool pointerDown = false;

  void on_pointer_down() override;
  void on_pointer_up() override;
  void on_pointer_exit() override;
};
