#pragma once
// The cabinet both boards share: the background, the side walls, the launch lane with its
// launcher, and the top rail that turns a launched ball over into the field. Each board
// adds its own pins, cups and return channel inside it.
#include <string>

#include "game/pinball/board_table.h"

namespace pinball::shell {

// ---- Materials: the ball slides (it cannot roll about z); touching values are averaged ----
inline constexpr pf::Material kBallMaterial{.restitution = 0.3f, .friction = 0.0f};
inline constexpr pf::Material kPinMaterial{.restitution = 0.35f, .friction = 0.0f};
inline constexpr pf::Material kWallMaterial{.restitution = 0.35f, .friction = 0.0f};
inline constexpr pf::Material kRailMaterial{.restitution = 0.1f, .friction = 0.0f};
// The top left throws balls that flew across the top back into the field.
inline constexpr pf::Material kKickerMaterial{.restitution = 0.6f, .friction = 0.0f};
inline constexpr pf::Material kDeadMaterial{.restitution = 0.0f, .friction = 0.0f};

// ---- Outline ----
inline constexpr float kBottom = 150;            // lowest edge of the walls
inline constexpr float kLeftFace = 63.5f;        // inner face of the left wall
inline constexpr float kLaneWallLeft = 527.65f;  // field side of the lane wall
inline constexpr float kLaneWallRight = 545;     // lane side of the lane wall
inline constexpr float kLaneWallTop = 720;       // centre of its round cap
inline constexpr float kRightFace = 570;         // inner face of "Wall_Right1"
inline constexpr float kWallThickness = 20;

// The ball: a sphere that slides.
pf::ShapeDef BallShape();

// Adds the cabinet to `out`.
void AddShell(Layout& out);

// The partitions ("隔板") between the sixteen cups, from `bottom` up to `top`, each with a
// round cap; the side walls close hole 1 and hole 16.
inline constexpr float kPartitionHalfWidth = 2;
void AddPartitions(Layout& out, float bottom, float top);

// What the two boards' rows of cups differ in.
struct CupRow {
  float rest_height;  // centre height of a ball at rest in a cup
  // From this cup on a "Wall_Down00" catcher fills the lower cup instead of the hole.
  int first_caught = kHoles + 1;
  std::string (*plate)(int hole);  // the picture under cup n
};

// The sixteen cups with their partitions, floors ("WallDown01".."WallDown16", in the
// CupFloors group) and plates, then the return channel under them, whose floor
// ("Wall_Down") pushes waiting balls to the launcher.
void AddCupsAndChannel(Layout& out, const CupRow& row);

}  // namespace pinball::shell
