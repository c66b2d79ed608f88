#pragma once
// The count on each hole that holds two or more balls at rest ("x2"): balls come to rest at
// the x where they touched, so a second ball in a hole can land almost on the first and the
// player would see one. A game whose holes score shows what the hole adds, too.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/data/phase_board.h"
#include "platform/scene/component.h"

namespace pf {
class Label;
class Object;
}  // namespace pf

namespace play {

// "x2", and with `adds` (the score the hole's balls add) a second line "+40".
std::string HoleBadgeText(int32_t balls, const int32_t* adds);

class HoleBadges : public pf::Component {
 public:
  static constexpr int kFirstShown = 2;  // one ball shows itself

  // The hole tally to show, and what a ball in hole n (1..16) adds to the score (none: the
  // game's holes do not score).
  std::function<const PhaseBoard&()> board;
  std::function<int32_t(int hole)> score_per_ball;
  std::array<pf::Label*, PhaseBoard::kHoleCount> labels{};

  void on_update(float frame_seconds) override;

 private:
  std::array<int32_t, PhaseBoard::kHoleCount> shown_{};
};

// One badge per hole under `root`, just above a ball resting at `rest_height`.
HoleBadges& AddHoleBadges(pf::Object& root, float rest_height);

}  // namespace play
