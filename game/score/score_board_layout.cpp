#include "game/score/score_board_layout.h"

#include <numbers>

#include "game/assets/asset_list.h"
#include "game/pinball/board_pieces.h"
#include "game/pinball/board_shell.h"
#include "game/pinball/pin_field.h"

namespace score_board {
namespace {

using namespace pinball::pieces;
using namespace pinball::shell;
using pinball::kCupPitch;
using pinball::kOrderBoard;
using pinball::kOrderFront;

// ---- Cups and return channel ----
constexpr float kPartitionTop = 330;
constexpr float kCupFloorThickness = 8;
constexpr float kCupFloorTop = kRestHeight - kBallRadius;
// Right of the stacking zone (x 328) a ball cannot stack on another, and one dropping
// straight onto a resting ball could balance there for good. There the hole (or the
// catcher) fills the whole lower cup, up to just above a resting ball.
constexpr int kFirstDeepHole = 10;
constexpr float kHoleMouthTop = kRestHeight + kBallRadius + 3;
constexpr float kChannelFloorTop = 170;
constexpr int kScoredHoles = 10;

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

constexpr std::string_view kWallSprite = assets::kWallSegment;

// A box filling cup n from just under its floor's top up to above a resting ball.
pf::ShapeDef DeepBox(float floor_y) {
  const float part_bottom = kCupFloorTop - kCupFloorThickness;
  const float inner = kCupPitch / 2 - kPartitionHalfWidth;
  const float half_h = (kHoleMouthTop - part_bottom) / 2;
  const float mid = (kHoleMouthTop + part_bottom) / 2 - floor_y;
  return Box({inner + 0.3f, half_h}, {0, mid}, kDeadMaterial);
}

void AddCups(Layout& out) {
  const float part_bottom = kCupFloorTop - kCupFloorThickness;
  AddPartitions(out, part_bottom, kPartitionTop);
  const float floor_y = kCupFloorTop - kCupFloorThickness / 2;
  const float inner = kCupPitch / 2 - kPartitionHalfWidth;
  for (int n = 1; n <= kHoles; ++n) {
    Piece hole = At(pinball::HoleName(n), CupX(n), floor_y);
    hole.group = Group::CupFloors;
    hole.colliders.push_back(Box({inner + 0.5f, kCupFloorThickness / 2}, {}, kDeadMaterial));
    if (n >= kFirstDeepHole && n < kFirstCaughtCup) hole.colliders.push_back(DeepBox(floor_y));
    out.pieces.push_back(std::move(hole));
    // Counted cups get a plate for their score label; the others score nothing.
    const std::string_view art = n <= kScoredHoles ? assets::kScoreCup : assets::kScoreCupOff;
    out.pieces.push_back(Art(art, {CupX(n), kCupFloorTop + 8}, {26, 48}, kOrderBoard));
  }
  // The catcher over the floors of the cups by the lane: whatever drops in is held there,
  // uncounted. It opens and closes with the cup floors.
  for (int n = kFirstCaughtCup; n <= kHoles; ++n) {
    Piece catcher = At("Wall_Down00", CupX(n), floor_y);
    catcher.group = Group::CupFloors;
    catcher.colliders.push_back(DeepBox(floor_y));
    out.pieces.push_back(std::move(catcher));
    out.pieces.push_back(Art(assets::kCatcher, {CupX(n), kCupFloorTop + 10}, {26, 20}, kOrderBoard + 1));
  }
  // The return channel under the cups: its floor pushes waiting balls to the launcher.
  out.pieces.push_back(
      Wall("Wall_Down", kLeftFace - 1, kChannelFloorTop - 10, kLaneWallLeft + 1, kChannelFloorTop, kDeadMaterial));
  TileArt(out, kWallSprite, {kLeftFace, kChannelFloorTop - 6}, {kLaneWallLeft, kChannelFloorTop - 6}, 12, 48,
          kOrderBoard);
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
