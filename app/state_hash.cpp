/*
 * Folds the boards, then the screens, then the objects into one running FNV-1a value that the
 * helpers share by reference. The result depends on the order of the adds as well as on their
 * values, so moving, adding or dropping one gives the same state a different hash.
 */
#include "state_hash.h"

#include <string_view>

#include "game/ads/ad_objects.h"
#include "game/data/game_session.h"
#include "game/games.h"
#include "game/pinball/pin_ball.h"
#include "game/screens/cs_msg_tip.h"
#include "platform/ads/direct_sdk.h"
#include "platform/ads/mediation_sdk.h"
#include "platform/core/hash.h"
#include "platform/physics/physics.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace app {
namespace {

void add_boards(pf::Fnv1a& h, pf::Runtime& rt) {
  GameSession& session = Session(rt.engine());
  // Every game in the table's order, so recordings keep their hashes.
  for (const games::Game& g : games::All()) {
    const PhaseBoard& board = g.phase(session);
    h.add(std::string_view(board.Play_Pa));
    for (int32_t n : board.Hold_Sw) h.add(n);
  }
  const auto& gs = session.GsData;
  for (int32_t v : {gs.MyCoins, gs.MyCandy, gs.Hi_Score, gs.Ads_Cnt, gs.LanguageMode}) h.add(v);
  h.add(rt.engine().clock.time);
  h.add(static_cast<uint64_t>(rt.engine().clock.frame));
  h.add(static_cast<uint64_t>(rt.physics_steps()));
}

void add_screens(pf::Fnv1a& h, pf::Scene& scene) {
  auto up = [&](std::string_view screen) {
    const pf::Object* o = scene.find(screen);
    // A missing screen adds false rather than nothing, so its absence counts too; one waiting to
    // be destroyed is already taken as gone.
    h.add(o != nullptr && !o->destroy_pending());
  };
  up("Loading");
  up("MyLobby");
  for (const games::Game& g : games::All()) up(g.root);
  // Only a root that exists and that its game accepts as a screen adds values here; the score goes
  // in just for games that supply one.
  for (const games::Game& g : games::All())
    if (const pf::Object* o = scene.find(g.root); o && g.is_screen(*o)) {
      h.add(static_cast<int32_t>(g.fire_index(*o)));
      if (g.score) h.add(static_cast<int32_t>(g.score(*o)));
    }
}

void add_objects(pf::Fnv1a& h, pf::Scene& scene) {
  for (pf::Object* o : scene.objects()) {
    if (o->destroy_pending()) continue;
    if (const auto* tip = o->get<Cs_MsgTip>()) {
      h.add(o->shown());
      h.add(std::string_view(tip->Go_Mode));
    }
    const PinBall* ball = nullptr;
    // Stops at the first game that claims the object; when none does, the last try leaves ball
    // null and the object is skipped.
    for (const games::Game& g : games::All())
      if ((ball = g.ball_of(*o))) break;
    if (!ball) continue;
    h.add(std::string_view(o->name()));
    h.add(o->shown());
    h.add(o->position());
    h.add(ball->IsWallDown);
    // Velocity tells apart two balls that are at the same spot but moving differently.
    if (const auto* body = o->get<pf::RigidBody>()) h.add(body->velocity());
  }
  if (const pf::Object* nets = scene.find(kAdObjectsName)) {
    if (const auto* direct = nets->get<pf::ads::DirectSdk>()) {
      h.add(static_cast<uint64_t>(direct->callbacks_raised()));
      h.add(direct->showing());
    }
    if (const auto* mediation = nets->get<pf::ads::MediationSdk>()) h.add(mediation->showing());
  }
}

}  // namespace

uint64_t state_hash(pf::Runtime& rt) {
  pf::Fnv1a h;
  add_boards(h, rt);
  add_screens(h, rt.scene());
  add_objects(h, rt.scene());
  return h.value;
}

}  // namespace app
