#pragma once
// Slides the score board's bar back and forth along its local x, one unit a step, turning
// at 7 and -45, for as long as the board exists. A step needs more than 0.02 s of game time
// since the last one and there is never more than one a frame, so a slow frame makes the
// bar slower rather than jump.
#include "platform/core/math.h"
#include "platform/scene/component.h"

class Cs_BarMove : public pf::Component {
 public:
  static constexpr float kStep = 1;
  static constexpr float kStepSeconds = 0.02f;
  static constexpr float kRightTurn = 7;
  static constexpr float kLeftTurn = -45;

  // True when the game clock is strictly past the last stamp plus `_time`.
  bool DelayTime_Chk(float _time) const;
  // Stamps the game clock.
  void DelayTime_Zero();

  void on_start() override;
  void on_update(float frame_seconds) override;

 private:
  void Step();

  pf::Vec3 pos{};
  bool IsLeft = true;
  float NowTimer = 0;
};
