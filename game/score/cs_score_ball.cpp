#include "game/score/cs_score_ball.h"

#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/data/status_names.h"
#include "game/score/cs_play_score_ball.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/object.h"

pf::RigidBody* Cs_ScoreBall::Body() { return object().get<pf::RigidBody>(); }

void Cs_ScoreBall::on_created() {
  if (pf::RigidBody* body = Body()) body->set_velocity({0, 0, 0});
  AddSoundSource();
}

void Cs_ScoreBall::ReSetBall(int num) {
  BallNum = num;
  IsWallDown = 0;
  if (pf::RigidBody* body = Body()) {
    body->set_kinematic(false);
    set_fixed_step_paused(false);
    body->set_falls(true);
    body->set_velocity({0, static_cast<float>(num - 100), 0});
  }
  pf::log_info(object().name() + " OK");
}

void Cs_ScoreBall::ReadyFire() {
  pf::RigidBody* body = Body();
  if (!body) return;
  body->teleport(kLauncher);
  body->set_kinematic(true);
}

const PinBall* Cs_ScoreBall::SameGameBall(const pf::Object& other) const { return other.get<Cs_ScoreBall>(); }

// Settles a ball that just found its place at the rest height; only holes 1 to 10 count,
// and a counted ball is heard with the line sound instead of the hole sound. A ball not at
// rest is left alone (unlike the candy ball, it is not put back on the plane here).
void Cs_ScoreBall::Capture(pf::RigidBody& body, pf::Vec3 at) {
  if (IsWallDown < 1) return;
  PlaySound(kSoundHole);
  pf::log_info("IsWallDown:" + std::to_string(IsWallDown));
  body.teleport({at.x, kRestHeight, kBoardZ});
  Hold(body);
  if (IsWallDown > kCountedHoles) return;
  int32_t& tally = Session(engine()).ScorePhase.Hold_Sw[static_cast<size_t>(IsWallDown - 1)];
  tally = sat::Add(tally, 1);
  PlaySound(kSoundLine);
}

// Straight onto the launcher, keeping its rest state and its freezes.
void Cs_ScoreBall::ReadyFromChannel(pf::RigidBody& body, pf::Vec3 at) {
  body.teleport({kLauncher.x, kLauncher.y, at.z});
  body.set_kinematic(true);
  Session(engine()).ScorePhase.ChangePA(PhaseName::Play);
}
