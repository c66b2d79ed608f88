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

void Cs_ScoreBall::on_contact_begin(pf::Object& other) {
  pf::RigidBody* body = Body();
  if (!body) return;
  const pinball::PieceTag piece = pinball::TagOf(other);
  const pf::Vec3 at = object().position();
  if (canGo)
    FlightRules(*body, other, piece, at);
  else
    WaitingRules(*body, piece.kind, at);
}

void Cs_ScoreBall::FlightRules(pf::RigidBody& body, pf::Object& other, pinball::PieceTag piece, pf::Vec3 at) {
  using pinball::PieceKind;
  switch (piece.kind) {
    case PieceKind::Ball:
      StackOn(other.get<Cs_ScoreBall>(), at, body);
      return;
    case PieceKind::WallUp:
      TurnAtWallUp(body);
      return;
    case PieceKind::Quiet:
      return;
    case PieceKind::Pin:
      PlaySound(kSoundPin);
      return;
    case PieceKind::MiddlePin:
      PlaySound(kSoundMiddlePin);
      Capture(body, at);
      return;
    case PieceKind::Hole:
      IsWallDown = piece.hole;
      Capture(body, at);
      return;
    // The catcher holds a ball without counting it.
    case PieceKind::Catcher:
      IsWallDown = kStacked;
      Capture(body, at);
      return;
    case PieceKind::ChannelFloor:
    case PieceKind::Other:
      Capture(body, at);
      return;
  }
}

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

void Cs_ScoreBall::WaitingRules(pf::RigidBody& body, pinball::PieceKind kind, pf::Vec3 at) {
  if (kind == pinball::PieceKind::Ball) {
    body.set_kinematic(true);
    PlaySound(kSoundBall);
    return;
  }
  if (kind == pinball::PieceKind::Catcher) {
    body.set_kinematic(true);
    return;
  }
  if (kind == pinball::PieceKind::ChannelFloor) {
    body.set_velocity(kChannelPush);
    if (BallNum == 0) {
      // Straight onto the launcher, keeping its rest state and its freezes.
      body.teleport({kLauncher.x, kLauncher.y, at.z});
      body.set_kinematic(true);
      Session(engine()).ScorePhase.ChangePA(PhaseName::Play);
    }
  }
}
