#pragma once
// The phase board a game controller shares with its balls: the phase string, the tally of
// balls resting in each of the sixteen holes, and one declared object reference. Each
// controller class derives from PhaseBoard<itself>, so the two games get separate statics.
// A controller and its balls all run on the thread of their runtime, so each thread has a
// board of its own: tools may play several boards at once, one runtime per thread.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/scene/object_ref.h"

template <class Game>
class PhaseBoard {
 public:
  static constexpr int kHoleCount = 16;

  inline static thread_local std::string Play_Pa;
  // Element n - 1 counts the balls resting in hole n.
  inline static thread_local std::array<int32_t, kHoleCount> Hold_Sw{};
  inline static thread_local pf::ObjectRef Wall_Over;

  // The only way the phase changes; every change is logged as "old->new".
  static void ChangePA(const std::string& ToGo) {
    pf::log_info(Play_Pa + "->" + ToGo);
    Play_Pa = ToGo;
  }
};
