#include "game/score/score_board_layout.h"

#include <numbers>

#include "game/assets/asset_list.h"
#include "game/pinball/board_pieces.h"
#include "game/pinball/board_shell.h"
#include "game/pinball/pin_field.h"
#include "game/score/score_assets.h"

namespace score_board {
namespace {

using namespace pinball::pieces;
using namespace pinball::shell;

// ---- Pins: the same grid as the candy board; the bar runs in the open band under it ----
constexpr pinball::PinGrid kPins{};

// ---- The moving bar ----
// Under the lowest pin row (405) and over the partition tops (330), clear of both by more
// than a ball at every position, and never over a cup mouth, where resting balls are
// kinematic and would pass through it. Tilted so nothing can rest on it: a ball that lands
// on it slides off the low end, to the left.
constexpr float kBarY = 367;
constexpr float kBarRailX = 259;
constexpr float kBarHalfLength = 28;
constexpr float kBarHalfThickness = 4;
constexpr float kBarTilt = 12 * std::numbers::pi_v<float> / 180;

// Counted cups get a plate for their score label; the others score nothing. The cups by
// the lane catch what drops in.
void AddCups(Layout& out) {
  AddCupsAndChannel(out, {.rest_height = kRestHeight,
                          .first_caught = kFirstCaughtCup,
                          .plate = [](int n) {
                            return std::string(n <= kCountedHoles ? score_assets::kScoreCup : score_assets::kScoreCupOff);
                          }});
}

Layout Build() {
  Layout out;
  AddShell(out);
  pinball::AddPins(out, kPins);
  AddCups(out);
  return out;
}

}  // namespace

const Bar& MovingBar() {
  static const Bar bar{.rail = {kBarRailX, kBarY, kBoardZ},
                       .start_x = 0,
                       .half = {kBarHalfLength, kBarHalfThickness},
                       .tilt = kBarTilt,
                       .material = kWallMaterial};
  return bar;
}

pf::ShapeDef BarShape() {
  const Bar& bar = MovingBar();
  return Box(bar.half, {}, bar.material);
}

pf::BodyDef BallBody() {
  // Fresh balls sit still in the start row until a game starts; z stays on the board plane.
  return pf::BodyDef{.mass = 1,
                     .kinematic = true,
                     .falls = true,
                     .locked = pf::AxisLock::PosZ | pf::AxisLock::RotX | pf::AxisLock::RotY};
}

pf::ShapeDef BallShape() { return pinball::shell::BallShape(); }

const Layout& ScoreBoard() {
  static const Layout layout = Build();
  return layout;
}

}  // namespace score_board
