#pragma once
// Builds the score playfield (with its moving bar) and the score ball from the board
// table, and registers the templates that make them.
#include <string_view>

#include "platform/scene/object_ref.h"

namespace pf {
class Object;
class Templates;
}  // namespace pf

namespace score_board {

// The board alone; the whole screen is "Prefabs/CandyPinBall/Play_ScoreBall".
inline constexpr std::string_view kPlayfieldTemplate = "Prefabs/CandyPinBall/ScorePlayfield";
inline constexpr std::string_view kBallTemplate = "Prefabs/CandyPinBall/ScoreBall";

struct PlayfieldRefs {
  pf::ObjectRef playfield;
  // The object the controller hides while fresh balls roll back and shows at each launch;
  // its children are the hole colliders "WallDown01".."WallDown16" and the catchers.
  pf::ObjectRef Wall_Down;
  // The bar that Cs_BarMove slides, a child of its rail object.
  pf::ObjectRef bar;
};

// Adds the playfield as a child of `root`.
PlayfieldRefs BuildPlayfield(pf::Object& root);
// Makes `ball` a score ball: body, collider, picture, then the ball component.
void BuildBall(pf::Object& ball);

void AddTemplates(pf::Templates& templates);

}  // namespace score_board
