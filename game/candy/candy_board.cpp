/*
 * Assembles the candy playfield and ball from the board table. BuildPlayfield passes on two refs
 * from pinball::BuildField, and AddTemplates registers BuildBall, so a ball from the template has
 * the same parts as one built directly.
 */
#include "game/candy/candy_board.h"

#include "game/candy/candy_board_layout.h"
#include "game/assets/asset_list.h"
#include "game/candy/candy_ball_look.h"
#include "game/candy/cs_ball03.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

namespace candy_board {

PlayfieldRefs BuildPlayfield(pf::Object& root) {
  const pinball::Field built = pinball::BuildField(root, "CandyPlayfield", CandyBoard());
  PlayfieldRefs refs;
  refs.playfield = built.playfield;
  refs.Wall_Down = built.cup_floors;
  return refs;
}

void BuildBall(pf::Object& ball) {
  ball.add<pf::RigidBody>(BallBody());
  ball.add<pf::Collider>(BallShape());
  // The picture reaches one unit past kBallRadius on each side.
  ball.add<pf::SpriteRenderer>(pf::SpriteDef{
      .sprite = std::string(assets::kBall), .size = {2 * kBallRadius + 2, 2 * kBallRadius + 2}, .order = kOrderBalls});
  ball.add<Cs_Ball03>();
  // Its on_start recolours the SpriteRenderer added above; without one it changes nothing.
  ball.add<CandyBallLook>();
}

void AddTemplates(pf::Templates& templates) {
  templates.add(std::string(kBallTemplate), [](pf::Engine&, pf::Object& root) { BuildBall(root); });
}

}  // namespace candy_board
