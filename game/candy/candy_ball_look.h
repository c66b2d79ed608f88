#pragma once
// Gives each candy ball its colour from the number in its name ("Ball_5"), once it is
// named; the look never touches the ball's play.
#include "platform/scene/component.h"

class CandyBallLook : public pf::Component {
 public:
  void on_start() override;
};
