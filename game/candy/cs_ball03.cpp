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
  // The start speed depends on the ball's number, so lower numbers drop faster: ball 0 starts at
  // -100 and ball 15 at -85.
  m_Body->set_velocity({0, static_cast<float>(num - 100), 0});
  pf::log_info(object().name() + " OK");
}

void Cs_Ball03::ReadyFire() {
  IsWallDown = 0;
  m_Body->teleport(kLauncher);
  m_Body->set_kinematic(true);
  m_Body->lock_axes(pf::AxisLock::RotZ);
}

const PinBall* Cs_Ball03::SameGameBall(const pf::Object& other) const { return other.get<Cs_Ball03>(); }

// Puts a ball that is not at rest back on the board plane; settles one that just found
// its hole at the rest height and counts it.
void Cs_Ball03::Capture(pf::RigidBody& body, pf::Vec3 at) {
  if (IsWallDown <= 0) {
    body.teleport({at.x, at.y, kBoardZ});
    return;
  }
  PlaySound(kSoundHole);
  body.teleport({at.x, kRestHeight, kBoardZ});
  Hold(body);
  // A stacked ball is at rest but in no hole: it never counts.
  if (IsWallDown <= PhaseBoard::kHoleCount) {
    int32_t& tally = Session(engine()).CandyPhase.Hold_Sw[static_cast<size_t>(IsWallDown - 1)];
    tally = sat::Add(tally, 1);
  }
  body.teleport({at.x, kRestHeight, kBoardZ});
}

void Cs_Ball03::AfterHole() {
  if (IsWallDown == 16) pf::log_info("BallNum" + std::to_string(BallNum) + "IsWallDown:" + std::to_string(IsWallDown));
}

void Cs_Ball03::ReadyFromChannel(pf::RigidBody& /*body*/, pf::Vec3 /*at*/) {
  ReadyFire();
  Session(engine()).CandyPhase.ChangePA(PhaseName::Play);
}
