#include "game/candy/cs_ball03.h"

#include "game/candy/cs_play_candy_ball.h"
#include "game/data/game_session.h"
#include "game/data/saturating.h"
#include "game/data/status_names.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/object.h"

void Cs_Ball03::on_created() {
  m_Body = object().get<pf::RigidBody>();
  if (m_Body) m_Body->set_velocity({0, 0, 0});
  AddSoundSource();
}

void Cs_Ball03::ReSetBall(int num) {
  BallNum = num;
  IsWallDown = 0;
  m_Body->set_falls(false);
  m_Body->set_velocity({0, static_cast<float>(num - 100), 0});
  pf::log_info(object().name() + " OK");
}

void Cs_Ball03::ReadyFire() {
  IsWallDown = 0;
  m_Body->teleport(kLauncher);
  m_Body->set_kinematic(true);
  m_Body->lock_axes(pf::AxisLock::RotZ);
}

void Cs_Ball03::on_contact_begin(pf::Object& other) {
  if (!m_Body) return;
  const pinball::PieceTag piece = pinball::TagOf(other);
  const pf::Vec3 at = object().position();
  if (canGo)
    FlightRules(other, piece, at);
  else
    WaitingRules(piece.kind);
}

void Cs_Ball03::FlightRules(pf::Object& other, pinball::PieceTag piece, pf::Vec3 at) {
  using pinball::PieceKind;
  switch (piece.kind) {
    case PieceKind::Ball:
      StackOn(other.get<Cs_Ball03>(), at, *m_Body);
      return;
    case PieceKind::WallUp:
      TurnAtWallUp(*m_Body);
      return;
    case PieceKind::Quiet:
      return;
    case PieceKind::Pin:
      PlaySound(kSoundPin);
      return;
    case PieceKind::MiddlePin:
      PlaySound(kSoundMiddlePin);
      Capture(at);
      return;
    case PieceKind::Hole:
      IsWallDown = piece.hole;
      Capture(at);
      if (IsWallDown == 16) pf::log_info("BallNum" + std::to_string(BallNum) + "IsWallDown:" + std::to_string(IsWallDown));
      return;
    // The channel floor and the score game's catcher are unlisted names here.
    case PieceKind::ChannelFloor:
    case PieceKind::Catcher:
    case PieceKind::Other:
      Capture(at);
      return;
  }
}

// Puts a ball that is not at rest back on the board plane; settles one that just found
// its hole at the rest height and counts it.
void Cs_Ball03::Capture(pf::Vec3 at) {
  if (IsWallDown <= 0) {
    m_Body->teleport({at.x, at.y, kBoardZ});
    return;
  }
  PlaySound(kSoundHole);
  m_Body->teleport({at.x, kRestHeight, kBoardZ});
  Hold(*m_Body);
  // A stacked ball is at rest but in no hole: it never counts.
  if (IsWallDown <= PhaseBoard::kHoleCount) {
    int32_t& tally = Session(engine()).CandyPhase.Hold_Sw[static_cast<size_t>(IsWallDown - 1)];
    tally = sat::Add(tally, 1);
  }
  m_Body->teleport({at.x, kRestHeight, kBoardZ});
}

void Cs_Ball03::WaitingRules(pinball::PieceKind kind) {
  if (kind == pinball::PieceKind::Ball) {
    m_Body->set_kinematic(true);
    PlaySound(kSoundBall);
    return;
  }
  if (kind == pinball::PieceKind::ChannelFloor) {
    m_Body->set_velocity(kChannelPush);
    if (BallNum == 0) {
      ReadyFire();
      Session(engine()).CandyPhase.ChangePA(PhaseName::Play);
    }
  }
}
