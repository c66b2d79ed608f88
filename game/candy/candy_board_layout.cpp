#include "game/candy/candy_board_layout.h"

#include "game/assets/asset_list.h"
#include "game/pinball/board_pieces.h"
#include "game/pinball/board_shell.h"
#include "game/pinball/pin_field.h"

namespace candy_board {
namespace {

using namespace pinball::pieces;
using namespace pinball::shell;

// ---- Cups and return channel ----
constexpr float kPartitionTop = 330;
constexpr float kCupFloorThickness = 8;
constexpr float kCupFloorTop = kRestHeight - kBallRadius;
// Right of the stacking zone a ball cannot stack on another, and one dropping straight
// onto a resting ball could balance there for good. There the hole is the whole lower
// cup, up to just above a resting ball: whatever drops in is caught by the hole first.
constexpr int kFirstDeepHole = 10;
constexpr float kHoleMouthTop = kRestHeight + kBallRadius + 3;
constexpr float kChannelFloorTop = 170;

// ---- Pins: the shared grid, as it stands ----
constexpr pinball::PinGrid kPins{};

constexpr std::string_view kWallSprite = assets::kWallSegment;

void AddCups(Layout& out) {
  const float part_bottom = kCupFloorTop - kCupFloorThickness;
  AddPartitions(out, part_bottom, kPartitionTop);
  const float floor_y = kCupFloorTop - kCupFloorThickness / 2;
  const float inner = kCupPitch / 2 - kPartitionHalfWidth;
  for (int n = 1; n <= kHoles; ++n) {
    Piece hole = At(pinball::HoleName(n), CupX(n), floor_y);
    hole.group = Group::CupFloors;
    hole.colliders.push_back(Box({inner + 0.5f, kCupFloorThickness / 2}, {}, kDeadMaterial));
    if (n >= kFirstDeepHole) {
      const float half_h = (kHoleMouthTop - part_bottom) / 2;
      const float mid = (kHoleMouthTop + part_bottom) / 2 - floor_y;
      hole.colliders.push_back(Box({inner + 0.3f, half_h}, {0, mid}, kDeadMaterial));
    }
    out.pieces.push_back(std::move(hole));
    out.pieces.push_back(Art(assets::hole_sprite(n), {CupX(n), kCupFloorTop + 8}, {26, 48}, kOrderBoard));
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
