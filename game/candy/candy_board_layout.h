#pragma once
// The candy board as data: every collider and picture of the playfield, in world units
// (canvas pixels, y up, the board plane at z = 4). The template, the launch lab and the
// tests all build the board from this one table.
#include "game/pinball/board_table.h"
#include "platform/physics/physics.h"

namespace candy_board {

using pinball::Group;
using pinball::Layout;
using pinball::Piece;
using pinball::Sprite;

using pinball::kBallRadius;
using pinball::kBoardZ;
using pinball::kCupPitch;
using pinball::kFirstCupX;
using pinball::kHoles;
using pinball::kOrderBackground;
using pinball::kOrderBalls;
using pinball::kOrderBoard;
using pinball::kOrderFront;
using pinball::kOrderPins;
using pinball::CupX;

// Fixed numbers the balls and the controller rely on.
inline constexpr float kRestHeight = 236;
inline constexpr float kStartRowY = 338;
// One ball per cup: start-row ball i floats over cup i + 1.
inline constexpr int kBalls = kHoles;
constexpr pf::Vec3 StartSpot(int i) { return {CupX(i + 1), kStartRowY, kBoardZ}; }

// The ball template's body and collider.
pf::BodyDef BallBody();
pf::ShapeDef BallShape();

// The whole playfield, built once.
const Layout& CandyBoard();

}  // namespace candy_board
