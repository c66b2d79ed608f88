#pragma once
// The score board as data: the shared cabinet, its own pins, sixteen cups of which the two
// by the lane are catchers, the return channel, and the moving bar that gates the middle
// cups. The template, the power sweep and the tests all build the board from this table.
#include "game/pinball/board_table.h"
#include "platform/physics/physics.h"

namespace score_board {

using pinball::CupX;
using pinball::Group;
using pinball::kBallRadius;
using pinball::kBoardZ;
using pinball::kHoles;
using pinball::Layout;
using pinball::Piece;

// Fixed numbers the balls and the controller rely on.
inline constexpr float kRestHeight = 238;
inline constexpr float kStartRowY = 243;
inline constexpr int kBalls = 10;
// Start-row ball i sits in cup i + 1, a little right of its centre.
inline constexpr float kStartRowX = 80.2f;
constexpr float StartX(int i) { return kStartRowX + pinball::kCupPitch * static_cast<float>(i); }
constexpr pf::Vec3 StartSpot(int i) { return {StartX(i), kStartRowY, kBoardZ}; }
// Only holes 1 to kCountedHoles score; the others hold a ball without counting it.
inline constexpr int kCountedHoles = 10;

// Cups from here on have "Wall_Down00" over their floors: a ball dropping in is held
// there without counting.
inline constexpr int kFirstCaughtCup = 15;

// The moving bar: a tilted box on a rail object, slid along its local x by the bar
// component between about -45 and 7.
struct Bar {
  pf::Vec3 rail;            // the parent's position
  float start_x;            // the bar's local x when the board is built
  pf::Vec2 half;            // half length and half thickness
  float tilt;               // radians, counter-clockwise: the left end is lower
  pf::Material material;
};
const Bar& MovingBar();
// The bar's collider, centred on the bar object and square to it: the object's rotation
// carries the tilt, for its body and its picture alike.
pf::ShapeDef BarShape();

// The ball template's body (kinematic and still in the start row until reset) and collider.
pf::BodyDef BallBody();
pf::ShapeDef BallShape();

// The whole playfield but the bar, built once.
const Layout& ScoreBoard();

}  // namespace score_board
