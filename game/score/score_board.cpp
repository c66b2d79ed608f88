/*
 * Turns the score board's table into scene objects. BuildPlayfield makes the fixed field first,
 * then hangs the moving bar on a rail inside it; BuildBall fits out a single ball. AddTemplates
 * registers both under their template names, and the playfield template drops the references that
 * a direct caller gets back.
 */
#include "game/score/score_board.h"

#include <string>

#include "game/assets/asset_list.h"
#include "game/pinball/piece_kind.h"
#include "game/score/cs_bar_move.h"
#include "game/score/cs_score_ball.h"
#include "game/score/score_assets.h"
#include "game/score/score_board_layout.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "platform/scene/templates.h"

namespace score_board {

PlayfieldRefs BuildPlayfield(pf::Object& root) {
  const pinball::Field built = pinball::BuildField(root, "ScorePlayfield", ScoreBoard());
  PlayfieldRefs refs;
  refs.playfield = built.playfield;
  refs.Wall_Down = built.cup_floors;
  pf::Scene& scene = root.scene();
  pf::Object& field = *refs.playfield.get();

  // The bar moves through its local position; as a kinematic body it meets only balls in
  // flight, never the walls, the pins or balls held still.
  const Bar& def = MovingBar();
  pf::Object& rail = *scene.create("BarRail", &field).get();
  // The rail fixes the origin of the slide: at x 259, the bar's local range of -45 to 7 runs from
  // 214 to 266 on the board.
  rail.set_position(def.rail);
  refs.bar = scene.create("Bar", &rail);
  pf::Object& bar = *refs.bar.get();
  // Cs_BarMove reads this position when it starts and moves on from there, so it has to be set by
  // then.
  bar.set_local_position({def.start_x, 0, 0});
  // The tilt is on the bar and not on the rail, so the bar leans but still slides level.
  bar.set_rotation_z(def.tilt);
  bar.add<pf::Collider>(BarShape());
  bar.add<pf::RigidBody>(pf::BodyDef{.kinematic = true, .falls = false, .locked = pf::AxisLock::All});
  // The picture is 56 by 10, while the collider is 56 by 8.
  bar.add<pf::SpriteRenderer>(pf::SpriteDef{.sprite = std::string(score_assets::kBar),
                                            .size = {2 * def.half.x, 2 * def.half.y + 2},
                                            .order = pinball::kOrderPins});
  bar.add<Cs_BarMove>();
  pinball::TagTree(rail);
  return refs;
}

void BuildBall(pf::Object& ball) {
  ball.add<pf::RigidBody>(BallBody());
  ball.add<pf::Collider>(BallShape());
  ball.add<pf::SpriteRenderer>(pf::SpriteDef{.sprite = std::string(assets::kBall),
                                             .size = {2 * kBallRadius + 2, 2 * kBallRadius + 2},
                                             .order = pinball::kOrderBalls});
  // Added last because on_created looks up the body to zero its velocity, and skips that when
  // there is none.
  ball.add<Cs_ScoreBall>();
}

void AddTemplates(pf::Templates& templates) {
  templates.add(std::string(kPlayfieldTemplate), [](pf::Engine&, pf::Object& root) { BuildPlayfield(root); });
  templates.add(std::string(kBallTemplate), [](pf::Engine&, pf::Object& root) { BuildBall(root); });
}

}  // namespace score_board
