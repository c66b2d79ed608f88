#pragma once
// The field of pins: staggered rows with gaps wider than a ball and narrower than two. The
// outer pins of the rows and the middle ones carry the names the balls sound on; the rest
// are plain "釘子".
#include "game/pinball/board_table.h"

namespace pinball {

struct PinGrid {
  float radius = 4.5f;
  float pitch_x = 40;
  float pitch_y = 30;
  float first_row_y = 405;
  int rows = 9;
  float even_row_first_x = 95.6f;
  int even_row_pins = 11;
  int odd_row_pins = 10;
  // Right of the upper field the pull is weak: pins high up there would toss balls about
  // for seconds, so that corner stays open.
  float open_corner_x = 430;
  float open_corner_y = 590;
};

void AddPins(Layout& out, const PinGrid& grid);

}  // namespace pinball
