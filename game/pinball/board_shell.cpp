#include "game/pinball/board_shell.h"

#include <iterator>
#include <numbers>

#include "game/assets/asset_list.h"
#include "game/pinball/board_pieces.h"

namespace pinball::shell {
namespace {

using namespace pieces;
using pf::Vec2;

constexpr float kPi = std::numbers::pi_v<float>;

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

}  // namespace

pf::ShapeDef BallShape() {
  return pf::ShapeDef{.kind = pf::ShapeKind::Sphere, .radius = kBallRadius, .material = kBallMaterial};
}

void AddPartitions(Layout& out, float bottom, float top) {
  const float half = (top - bottom) / 2;
  for (int k = 1; k < kHoles; ++k) {
    Piece p = At("隔板", CupX(k) + kCupPitch / 2, (bottom + top) / 2);
    p.colliders.push_back(Box({kPartitionHalfWidth, half}, {}, kWallMaterial));
    p.colliders.push_back(Cylinder(kPartitionHalfWidth, {0, half}, kWallMaterial));
    p.sprite = {std::string(assets::kPartition), {2 * kPartitionHalfWidth, 2 * half + 2}, kOrderFront};
    out.pieces.push_back(std::move(p));
  }
}

namespace {

constexpr float kPartitionTop = 330;
constexpr float kCupFloorThickness = 8;
// Right of the stacking zone a ball cannot stack on another, and one dropping straight
// onto a resting ball could balance there for good. There the hole (or the catcher) is the
// whole lower cup, up to just above a resting ball: whatever drops in is caught first.
constexpr int kFirstDeepHole = 10;
constexpr float kChannelFloorTop = 170;

}  // namespace

void AddCupsAndChannel(Layout& out, const CupRow& row) {
  const float cup_floor_top = row.rest_height - kBallRadius;
  const float hole_mouth_top = row.rest_height + kBallRadius + 3;
  const float part_bottom = cup_floor_top - kCupFloorThickness;
  AddPartitions(out, part_bottom, kPartitionTop);
  const float floor_y = cup_floor_top - kCupFloorThickness / 2;
  const float inner = kCupPitch / 2 - kPartitionHalfWidth;
  // A box filling the cup from just under its floor's top up to above a resting ball.
  const auto deep_box = [&] {
    const float half_h = (hole_mouth_top - part_bottom) / 2;
    const float mid = (hole_mouth_top + part_bottom) / 2 - floor_y;
    return Box({inner + 0.3f, half_h}, {0, mid}, kDeadMaterial);
  };
  for (int n = 1; n <= kHoles; ++n) {
    Piece hole = At(HoleName(n), CupX(n), floor_y);
    hole.group = Group::CupFloors;
    hole.colliders.push_back(Box({inner + 0.5f, kCupFloorThickness / 2}, {}, kDeadMaterial));
    if (n >= kFirstDeepHole && n < row.first_caught) hole.colliders.push_back(deep_box());
    out.pieces.push_back(std::move(hole));
    out.pieces.push_back(Art(row.plate(n), {CupX(n), cup_floor_top + 8}, {26, 48}, kOrderBoard));
  }
  // Whatever drops into a caught cup is held there, uncounted. The catchers open and close
  // with the cup floors.
  for (int n = row.first_caught; n <= kHoles; ++n) {
    Piece catcher = At("Wall_Down00", CupX(n), floor_y);
    catcher.group = Group::CupFloors;
    catcher.colliders.push_back(deep_box());
    out.pieces.push_back(std::move(catcher));
    out.pieces.push_back(Art(assets::kCatcher, {CupX(n), cup_floor_top + 10}, {26, 20}, kOrderBoard + 1));
  }
  out.pieces.push_back(
      Wall("Wall_Down", kLeftFace - 1, kChannelFloorTop - 10, kLaneWallLeft + 1, kChannelFloorTop, kDeadMaterial));
  TileArt(out, assets::kWallSegment, {kLeftFace, kChannelFloorTop - 6}, {kLaneWallLeft, kChannelFloorTop - 6}, 12,
          48, kOrderBoard);
}

void AddShell(Layout& out) {
  AddFrame(out);
  AddWalls(out);
  AddTop(out);
}

}  // namespace pinball::shell
