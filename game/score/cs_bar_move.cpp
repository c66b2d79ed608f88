#include "game/score/cs_bar_move.h"

#include "platform/scene/engine.h"
#include "platform/scene/object.h"

bool Cs_BarMove::DelayTime_Chk(float _time) const { return engine().time() > NowTimer + _time; }

void Cs_BarMove::DelayTime_Zero() { NowTimer = engine().time(); }

void Cs_BarMove::on_start() {
  pos = object().local_position();
  NowTimer = engine().time();
}

void Cs_BarMove::on_update(float /*frame_seconds*/) {
  if (!(engine().time() > NowTimer + kStepSeconds)) return;
  // The stamp is the clock itself, not the last stamp plus a step: no catch-up steps.
  NowTimer = engine().time();
  Step();
}

void Cs_BarMove::Step() {
  if (!IsLeft) {
    if (pos.x < kRightTurn) {
      pos.x += kStep;
      object().set_local_position(pos);
      return;
    }
    IsLeft = true;
  }
  if (pos.x > kLeftTurn)
    pos.x -= kStep;
  else
    IsLeft = false;
  object().set_local_position(pos);
}
