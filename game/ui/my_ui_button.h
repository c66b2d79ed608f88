#pragma once
// Pointer handler of the fire button: turns press, release and leave into the code in
// UIButtonDown.FireBall of the run's session.
#include "platform/scene/component.h"

class MyUIButton : public pf::Component {
 public:
  void on_pointer_down() override;
  void on_pointer_up() override;
  void on_pointer_exit() override;
};
