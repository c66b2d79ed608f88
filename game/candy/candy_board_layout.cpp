#include "game/candy/candy_board_layout.h"

#include "game/assets/asset_list.h"
#include "game/pinball/board_pieces.h"
#include "game/pinball/board_shell.h"

namespace candy_board {
namespace {

using namespace pinball::pieces;
using namespace pinball::shell;

// ---- Cups and return channel ----
constexpr float kPartitionHalfWidth = 2;
constexpr float kPartitionTop = 330;
constexpr float kCupFloorThickness = 8;
constexpr float kCupFloorTop = kRestHeight - kBallRadius;
// Right of the stacking zone a ball cannot stack on another, and one dropping straight
// onto a resting ball could balance there for good. There the hole is the whole lower
// cup, up to just above a resting ball: whatever drops in is caught by the hole first.
constexpr int kFirstDeepHole = 10;
constexpr float kHoleMouthTop = kRestHeight + kBallRadius + 3;
constexpr float kChannelFloorTop = 170;

// ---- Pins: staggered rows, gaps wider than a ball and narrower than two ----
constexpr float kPinRadius = 4.5f;
constexpr float kPinPitchX = 40;
constexpr float kPinPitchY = 30;
constexpr float kFirstPinRowY = 405;
constexpr int kPinRows = 9;
constexpr float kEvenRowFirstX = 95.6f;
constexpr int kEvenRowPins = 11;
constexpr int kOddRowPins = 10;
// Right of the upper field the pull is weak: pins high up there would toss balls about
// for seconds, so that corner stays open.
constexpr float kOpenCornerX = 430;
constexpr float kOpenCornerY = 590;

constexpr std::string_view kWallSprite = assets::kWallSegment;

// Sound pins ("釘子L.."), the middle pins ("釘子m..") and the plain ones, row by row.
std::string PinName(int row, int col, int count) {
  static const char* const kSide[] = {"釘子L1", "釘子L2", "釘子L3", "釘子L4", "釘子L5", "釘子L6",
                                      "釘子L7", "釘子L8", "釘子L9", "釘子L10", "釘子L11", "釘子L12"};
  // The two pins either side of the centre line on the top row.
  if (row == kPinRows - 1 && col == count / 2 - 1) return "釘子L01";
  if (row == kPinRows - 1 && col == count / 2) return "釘子R01";
  // The outermost pins ring: the left ends of the rows, then the right ends.
  const int side = col == 0 ? row : (col == count - 1 ? row + kPinRows : -1);
  if (side >= 0 && side < 12) return kSide[side];
  // Six middle pins on the odd rows.
  if (row % 2 == 1 && (col == count / 2 || col == count / 2 - 1)) {
    const int m = (row / 2) * 2 + (col == count / 2 ? 1 : 0) + 1;
    if (m <= 6) return "釘子m00" + std::to_string(m);
  }
  return "釘子";
}

void AddPins(Layout& out) {
  for (int row = 0; row < kPinRows; ++row) {
    const bool even = row % 2 == 0;
    const int count = even ? kEvenRowPins : kOddRowPins;
    const float first = even ? kEvenRowFirstX : kEvenRowFirstX + kPinPitchX / 2;
    for (int col = 0; col < count; ++col) {
      const float x = first + kPinPitchX * static_cast<float>(col);
      const float y = kFirstPinRowY + kPinPitchY * static_cast<float>(row);
      if (x > kOpenCornerX && y > kOpenCornerY) continue;
      Piece p = At(PinName(row, col, count), x, y);
      p.colliders.push_back(Cylinder(kPinRadius, {}, kPinMaterial));
      p.sprite = {std::string(assets::kPin), {10, 10}, kOrderPins};
      out.pieces.push_back(std::move(p));
    }
  }
}

void AddCups(Layout& out) {
  const float part_bottom = kCupFloorTop - kCupFloorThickness;
  const float part_half = (kPartitionTop - part_bottom) / 2;
  // Partitions between the cups; the side walls close hole 1 and hole 16.
  for (int k = 1; k < kHoles; ++k) {
    Piece p = At("隔板", CupX(k) + kCupPitch / 2, (part_bottom + kPartitionTop) / 2);
    p.colliders.push_back(Box({kPartitionHalfWidth, part_half}, {}, kWallMaterial));
    p.colliders.push_back(Cylinder(kPartitionHalfWidth, {0, part_half}, kWallMaterial));
    p.sprite = {std::string(assets::kPartition), {2 * kPartitionHalfWidth, 2 * part_half + 2}, kOrderFront};
    out.pieces.push_back(std::move(p));
  }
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
  AddPins(out);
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
