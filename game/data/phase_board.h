#pragma once
// The phase board a game controller shares with its balls: the phase string, the tally of
// balls resting in each of the sixteen holes, and one declared object reference. The run's
// session holds one board per game, so the two games never share one.
#include <array>
#include <cstdint>
#include <string>

#include "game/assets/holes.h"
#include "platform/core/log.h"
#include "platform/scene/object_ref.h"

struct PhaseBoard {
  static constexpr int kHoleCount = pinball::kHoles;

  std::string Play_Pa;
  // Element n - 1 counts the balls resting in hole n.
  std::array<int32_t, kHoleCount> Hold_Sw{};
  pf::ObjectRef Wall_Over;

  // The only way the phase changes; every change is logged as "old->new".
  void ChangePA(const std::string& ToGo) {
    pf::log_info(Play_Pa + "->" + ToGo);
    Play_Pa = ToGo;
  }
};
