#pragma once
// A second pointer handler of the fire button, keeping press/release/leave flags and how
// long the button has been held in BtnFireInfo of the run's session. Nothing in the game
// reads that board.
#include "platform/scene/component.h"

class Ani_BtnFire : public pf::Component {
 public:
  void on_pointer_down() override;
  void on_pointer_up() override;
  void on_pointer_exit() override;
  void on_update(float frame_seconds) override;

 private:
  bool DownState = false;
};
