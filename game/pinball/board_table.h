#pragma once
// A board as data: every collider and picture of a playfield, in world units (canvas
// pixels, y up, the board plane at z = 4). Each game's board is one such table; its
// template, the launch lab and the tests all build the board from it.
#include <string>
#include <vector>

#include "game/assets/holes.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/object_ref.h"

namespace pf {
class Object;
class Scene;
}  // namespace pf

namespace pinball {

// Which object of the playfield a piece belongs to.
enum class Group {
  Field,      // always there
  CupFloors,  // the hole colliders, hidden while fresh balls roll back to the launcher
};

struct Sprite {
  std::string path;  // empty: a plain rectangle of the tint (not drawn when size is 0)
  pf::Vec2 size{};
  int order = 0;
  float rotation = 0;
  pf::Color tint{255, 255, 255, 255};
};

// One object of the board: its name is what a ball reads when it touches it.
struct Piece {
  std::string name;
  Group group = Group::Field;
  pf::Vec3 position{};
  std::vector<pf::ShapeDef> colliders;  // offsets relative to `position`
  Sprite sprite;
};

// Pictures with no collider (background, hole plates) come as pieces without colliders.
struct Layout {
  std::vector<Piece> pieces;
};

inline constexpr float kBallRadius = 11;
inline constexpr float kBoardZ = 4;
inline constexpr float kCupPitch = 29.01f;
inline constexpr float kFirstCupX = 80;

// The launcher at the foot of the lane, where a ball is readied.
inline constexpr pf::Vec3 kLauncher{557, 254, kBoardZ};
// Where a launched ball has got to, looked at a moment after the launch: left of the lane
// wall and under kLeftLaneBelowY it dropped into the field; right of it and under
// kFellBackBelowY it fell back onto the launcher.
inline constexpr float kLaneWallX = 540;
inline constexpr float kLeftLaneBelowY = 610;
inline constexpr float kFellBackBelowY = 248;

// Draw orders of the world sprites.
inline constexpr int kOrderBackground = 0;
inline constexpr int kOrderBoard = 10;
inline constexpr int kOrderPins = 20;
inline constexpr int kOrderBalls = 30;
inline constexpr int kOrderFront = 40;

// Centre x of hole n (1..16), the x of start-row ball n - 1.
constexpr float CupX(int n) { return kFirstCupX + kCupPitch * static_cast<float>(n - 1); }

// "WallDown07" and the like.
std::string HoleName(int n);

// Makes `piece` a child of `parent`: its colliders and its picture.
pf::Object& AddPiece(pf::Scene& scene, pf::Object& parent, const Piece& piece);

// A board built from its table under `root`: the playfield object `name`, and inside it
// the "CupFloors" object that holds the CupFloors group (the one the controllers hide).
// Every object of it carries its piece tag.
struct Field {
  pf::ObjectRef playfield;
  pf::ObjectRef cup_floors;
};
Field BuildField(pf::Object& root, const std::string& name, const Layout& layout);

}  // namespace pinball
