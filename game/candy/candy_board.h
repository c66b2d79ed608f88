#pragma once
// Builds the candy playfield and the candy ball from the board table, and registers the
// ball's template (the playfield is part of the candy screen's template).
#include <string_view>

#include "platform/core/math.h"
#include "platform/scene/object_ref.h"

namespace pf {
struct Engine;
class Object;
class Templates;
}  // namespace pf

namespace candy_board {

inline constexpr std::string_view kBallTemplate = "Prefabs/CandyPinBall/CandyBall";

struct PlayfieldRefs {
  pf::ObjectRef playfield;
  // The object the controller hides while fresh balls roll back and shows at each launch;
  // its children are the hole colliders "WallDown01".."WallDown16".
  pf::ObjectRef Wall_Down;
};

// Adds the playfield as a child of `root`.
PlayfieldRefs BuildPlayfield(pf::Object& root);
// Makes `ball` a candy ball: body, collider, picture, then the ball component.
void BuildBall(pf::Object& ball);

void AddTemplates(pf::Templates& templates);

}  // namespace candy_board
