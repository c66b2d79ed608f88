#include "game/pinball/pin_field.h"

#include "game/assets/asset_list.h"
#include "game/pinball/board_pieces.h"
#include "game/pinball/board_shell.h"

namespace pinball {
namespace {

// Sound pins ("釘子L.."), the middle pins ("釘子m..") and the plain ones, row by row.
std::string PinName(int rows, int row, int col, int count) {
  static const char* const kSide[] = {"釘子L1", "釘子L2", "釘子L3", "釘子L4", "釘子L5", "釘子L6",
                                      "釘子L7", "釘子L8", "釘子L9", "釘子L10", "釘子L11", "釘子L12"};
  // The two pins either side of the centre line on the top row.
  if (row == rows - 1 && col == count / 2 - 1) return "釘子L01";
  if (row == rows - 1 && col == count / 2) return "釘子R01";
  // The outermost pins ring: the left ends of the rows, then the right ends.
  const int side = col == 0 ? row : (col == count - 1 ? row + rows : -1);
  if (side >= 0 && side < 12) return kSide[side];
  // Six middle pins on the odd rows.
  if (row % 2 == 1 && (col == count / 2 || col == count / 2 - 1)) {
    const int m = (row / 2) * 2 + (col == count / 2 ? 1 : 0) + 1;
    if (m <= 6) return "釘子m00" + std::to_string(m);
  }
  return "釘子";
}

}  // namespace

void AddPins(Layout& out, const PinGrid& g) {
  for (int row = 0; row < g.rows; ++row) {
    const bool even = row % 2 == 0;
    const int count = even ? g.even_row_pins : g.odd_row_pins;
    const float first = even ? g.even_row_first_x : g.even_row_first_x + g.pitch_x / 2;
    for (int col = 0; col < count; ++col) {
      const float x = first + g.pitch_x * static_cast<float>(col);
      const float y = g.first_row_y + g.pitch_y * static_cast<float>(row);
      if (x > g.open_corner_x && y > g.open_corner_y) continue;
      Piece p = pieces::At(PinName(g.rows, row, col, count), x, y);
      p.colliders.push_back(pieces::Cylinder(g.radius, {}, shell::kPinMaterial));
      p.sprite = {std::string(assets::kPin), {10, 10}, kOrderPins};
      out.pieces.push_back(std::move(p));
    }
  }
}

}  // namespace pinball
