#include "game/candy/candy_board_layout.h"

#include <numbers>

#include "game/assets/asset_list.h"
#include "game/candy/board_pieces.h"

namespace candy_board {
namespace {

using namespace pieces;
using pf::Material;
using pf::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;

// ---- Materials: the ball slides (it cannot roll about z); touching values are averaged ----
constexpr Material kBallMaterial{.restitution = 0.3f, .friction = 0.0f};
constexpr Material kPinMaterial{.restitution = 0.35f, .friction = 0.0f};
constexpr Material kWallMaterial{.restitution = 0.35f, .friction = 0.0f};
constexpr Material kRailMaterial{.restitution = 0.1f, .friction = 0.0f};
// The top left throws balls that flew across the top back into the field.
constexpr Material kKickerMaterial{.restitution = 0.6f, .friction = 0.0f};
constexpr Material kDeadMaterial{.restitution = 0.0f, .friction = 0.0f};

// ---- Outline ----
constexpr float kBottom = 150;            // lowest edge of the walls
constexpr float kLeftFace = 63.5f;        // inner face of the left wall
constexpr float kLaneWallLeft = 527.65f;  // field side of the lane wall
constexpr float kLaneWallRight = 545;     // lane side of the lane wall
constexpr float kLaneWallTop = 720;       // centre of its round cap
constexpr float kRightFace = 570;         // inner face of "Wall_Right1"
constexpr float kWallThickness = 20;

// ---- Launcher ----
constexpr float kLaunchFloorTop = 232;  // a ball that fell back rests at y 243

// ---- Top rail: a quarter ellipse from the right wall up to the ceiling ----
// A launched ball follows it over the lane and leaves it at the top moving left, faster
// the stronger the launch; it meets the top left corner and is thrown back down into the
// pins, so the launch power chooses where it comes down.
constexpr float kRailStart = 720;  // where the right wall ends
constexpr float kRailCentreX = (kLeftFace + kRightFace) / 2;
constexpr float kRailHalfHeight = 110;
constexpr float kTopY = kRailStart + kRailHalfHeight;  // under side of the ceiling
constexpr float kRailThickness = 14;
constexpr float kCornerRadius = 25;
constexpr float kKickerBottom = 640;  // the left wall is part of the rail above this

// Round bumps on the side walls turn balls falling along a wall back into the pins. They
// sit level with the odd pin rows, whose pins stand far enough from the walls.
constexpr float kBumpRadius = 8;
constexpr float kLeftBumps[] = {435, 555};
constexpr float kLaneBumps[] = {495, 615};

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
constexpr std::string_view kRailSprite = assets::kRailSegment;

void AddFrame(Layout& out) {
  out.pieces.push_back(Art(assets::kBoardBackground, {320, 480}, {640, 960}, kOrderBackground));
  // A darker playfield panel, so the board reads as one piece.
  Piece panel = Art("", {(kLeftFace + kRightFace) / 2, (kBottom + kTopY) / 2},
                    {kRightFace - kLeftFace + 2 * kWallThickness, kTopY - kBottom + kRailThickness}, kOrderBackground + 1);
  panel.sprite.tint = {20, 6, 36, 110};
  out.pieces.push_back(std::move(panel));
}

void AddBumps(Layout& out, Piece& wall, float face_x, const float* ys, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    wall.colliders.push_back(Cylinder(kBumpRadius, {face_x - wall.position.x, ys[i] - wall.position.y}, kWallMaterial));
    out.pieces.push_back(Art(assets::kPin, {face_x, ys[i]}, {2 * kBumpRadius + 2, 2 * kBumpRadius + 2}, kOrderPins));
  }
}

void AddWalls(Layout& out) {
  // Dead, so a ball along the wall slides down to a bump instead of bouncing back.
  Piece left = Wall("Wall_Left", kLeftFace - kWallThickness, kBottom, kLeftFace, kKickerBottom, kDeadMaterial);
  AddBumps(out, left, kLeftFace, kLeftBumps, std::size(kLeftBumps));
  out.pieces.push_back(std::move(left));
  TileArt(out, kWallSprite, {kLeftFace - 8, kBottom}, {kLeftFace - 8, kKickerBottom}, 16, 64, kOrderBoard);

  Piece lane = Wall("Wall_Lane", kLaneWallLeft, kBottom, kLaneWallRight, kLaneWallTop, kWallMaterial);
  // A round cap, so nothing can rest on top of the lane wall.
  const float half = (kLaneWallRight - kLaneWallLeft) / 2;
  lane.colliders.push_back(Cylinder(half, {0, (kLaneWallTop - kBottom) / 2}, kWallMaterial));
  AddBumps(out, lane, kLaneWallLeft, kLaneBumps, std::size(kLaneBumps));
  out.pieces.push_back(std::move(lane));
  const float lane_x = (kLaneWallLeft + kLaneWallRight) / 2;
  TileArt(out, kWallSprite, {lane_x, kBottom}, {lane_x, kLaneWallTop + half}, 2 * half, 64, kOrderBoard);

  out.pieces.push_back(Wall("Wall_Right1", kRightFace, kBottom, kRightFace + kWallThickness, kRailStart, kWallMaterial));
  TileArt(out, kWallSprite, {kRightFace + 8, kBottom}, {kRightFace + 8, kRailStart}, 16, 64, kOrderBoard);

  // The launcher: the lane's floor, dead so a ball falling back stops on it.
  out.pieces.push_back(
      Wall("Launcher", kLaneWallRight, kLaunchFloorTop - 8, kRightFace, kLaunchFloorTop, kDeadMaterial));
  const float lane_mid = (kLaneWallRight + kRightFace) / 2;
  out.pieces.push_back(Art(assets::kLane, {lane_mid, (kLaunchFloorTop + kRailStart) / 2},
                           {kRightFace - kLaneWallRight + 4, kRailStart - kLaunchFloorTop}, kOrderBoard - 1));
  out.pieces.push_back(Art(assets::kLauncher, {lane_mid, kLaunchFloorTop - 50}, {24, 100}, kOrderBoard));
}

void AddTop(Layout& out) {
  Piece rail = At("Wall_Up", kRailCentreX, kRailStart);
  AddArc(out, rail,
         Arc{.centre = {kRailCentreX, kRailStart}, .radii = {kRightFace - kRailCentreX, kRailHalfHeight},
             .t0 = 0, .t1 = kPi / 2, .segments = 20, .thickness = kRailThickness},
         kRailMaterial, kRailSprite, kOrderBoard);
  out.pieces.push_back(std::move(rail));

  const float corner_x = kLeftFace + kCornerRadius;
  Piece ceiling = Wall("Wall_Top", corner_x - 1, kTopY, kRailCentreX + 1, kTopY + kRailThickness, kRailMaterial);
  out.pieces.push_back(std::move(ceiling));
  TileArt(out, kRailSprite, {kRailCentreX, kTopY + kRailThickness / 2}, {corner_x, kTopY + kRailThickness / 2},
          kRailThickness, 40, kOrderBoard, false);

  // The kicker: the top left corner and the wall below it, part of the rail by name.
  Piece kicker = Wall("Wall_Up", kLeftFace - kWallThickness, kKickerBottom, kLeftFace, kTopY - kCornerRadius + 1,
                      kKickerMaterial);
  AddArc(out, kicker,
         Arc{.centre = {corner_x, kTopY - kCornerRadius}, .radii = {kCornerRadius, kCornerRadius},
             .t0 = kPi / 2, .t1 = kPi, .segments = 8, .thickness = kRailThickness},
         kKickerMaterial, kRailSprite, kOrderBoard);
  out.pieces.push_back(std::move(kicker));
  TileArt(out, kRailSprite, {kLeftFace - kRailThickness / 2, kTopY - kCornerRadius},
          {kLeftFace - kRailThickness / 2, kKickerBottom}, kRailThickness, 40, kOrderBoard, false);
}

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

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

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
    Piece hole = At("WallDown" + TwoDigits(n), CupX(n), floor_y);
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
  AddFrame(out);
  AddWalls(out);
  AddTop(out);
  AddPins(out);
  AddCups(out);
  return out;
}

}  // namespace

pf::BodyDef BallBody() {
  // Fresh balls float in the start row until a game starts; z stays on the board plane.
  return pf::BodyDef{.mass = 1, .falls = false, .locked = pf::AxisLock::PosZ | pf::AxisLock::RotX | pf::AxisLock::RotY};
}

pf::ShapeDef BallShape() {
  return pf::ShapeDef{.kind = pf::ShapeKind::Sphere, .radius = kBallRadius, .material = kBallMaterial};
}

const Layout& CandyBoard() {
  static const Layout layout = Build();
  return layout;
}

}  // namespace candy_board
