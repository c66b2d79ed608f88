#include "game/candy/candy_board_layout.h"

#include "game/assets/asset_list.h"
#include "game/candy/candy_assets.h"
#include "game/pinball/board_pieces.h"
#include "game/pinball/board_shell.h"
#include "game/pinball/pin_field.h"

namespace candy_board {
namespace {

using namespace pinball::pieces;
using namespace pinball::shell;

// ---- Pins: the shared grid, as it stands ----
constexpr pinball::PinGrid kPins{};

// Every cup holds and counts a ball; each has its own numbered plate.
void AddCups(Layout& out) {
  AddCupsAndChannel(out, {.rest_height = kRestHeight, .plate = [](int n) { return candy_assets::hole_sprite(n); }});
}

Layout Build() {
  Layout out;
  AddShell(out);
  pinball::AddPins(out, kPins);
  AddCups(out);
  return out;
}

}  // namespace

pf::BodyDef BallBody() {
  // Fresh balls float in the start row until a game starts; z stays on the board plane.
  return pf::BodyDef{.mass = 1, .falls = false, .locked = pf::AxisLock::PosZ | pf::AxisLock::RotX | pf::AxisLock::RotY};
}

pf::ShapeDef BallShape() { return pinball::shell::BallShape(); }

const Layout& CandyBoard() {
  static const Layout layout = Build();
  return layout;
}

}  // namespace candy_board
