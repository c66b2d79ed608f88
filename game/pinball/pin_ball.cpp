/*
 * Carries a ball from its launch to its resting place. Ball_Fire frees the body and sets canGo,
 * which starts the pushes of on_fixed_step and switches contacts from the waiting rules to the
 * flight rules. Power outlives the launch: it also sets the pull in the upper field and the speed
 * off the top rail. IsWallDown is what other balls read to learn whether they can stack on this
 * one.
 */
#include "game/pinball/pin_ball.h"

#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

void PinBall::Ball_Fire(int power) {
  pf::RigidBody* body = Body();
  canGo = true;
  Power = power;
  if (!body) return;
  body->set_kinematic(false);
  // The step hook pauses itself while the ball waits or is kinematic, so without this the flight
  // would get no pushes.
  set_fixed_step_paused(false);
  body->set_velocity({0, static_cast<float>(power) * kLaunchSpeedPerPower, 0});
  body->set_falls(true);
  // Set on the engine's physics, not on this body.
  engine().physics->set_gravity(kFlightGravity);
}

void PinBall::on_fixed_step(float /*step_seconds*/) {
  pf::RigidBody* body = canGo ? Body() : nullptr;
  if (!body || body->kinematic()) {
    set_fixed_step_paused(true);
    return;
  }
  const pf::Vec3 p = object().position();
  // With Power 80 a ball at (300, 500) is pushed down by 800; at y = 400 exactly it gets the flat
  // 150 below.
  if (p.x < kFieldRight && p.y < kFieldTop && p.y > kFieldBottom) {
    body->set_mass(1);
    body->push({0, static_cast<float>(-10 * Power), 0});
  } else if (p.x < kFieldRight) {
    body->push({0, -150, 0});
  } else {
    body->push({0, -100, 0});
  }
}

void PinBall::on_contact_begin(pf::Object& other) {
  pf::RigidBody* body = Body();
  if (!body) return;
  const pinball::PieceTag piece = pinball::TagOf(other);
  const pf::Vec3 at = object().position();
  if (canGo)
    FlightRules(*body, other, piece, at);
  else
    WaitingRules(*body, piece.kind, at);
}

void PinBall::FlightRules(pf::RigidBody& body, const pf::Object& other, pinball::PieceTag piece, pf::Vec3 at) {
  using pinball::PieceKind;
  switch (piece.kind) {
    case PieceKind::Ball:
      StackOn(SameGameBall(other), at, body);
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
      // Stored before Capture, which reads it to tell a ball in a hole from one still moving.
      IsWallDown = piece.hole;
      Capture(body, at);
      AfterHole();
      return;
    case PieceKind::Catcher:
      // Without a catcher IsWallDown stays as it was, and the contact runs like any unlisted name.
      if (HasCatcher()) IsWallDown = kStacked;
      Capture(body, at);
      return;
    case PieceKind::ChannelFloor:
    case PieceKind::Other:
      Capture(body, at);
      return;
  }
}

void PinBall::WaitingRules(pf::RigidBody& body, pinball::PieceKind kind, pf::Vec3 at) {
  using pinball::PieceKind;
  if (kind == PieceKind::Ball) {
    body.set_kinematic(true);
    PlaySound(kSoundBall);
  } else if (kind == PieceKind::Catcher && HasCatcher()) {
    body.set_kinematic(true);
  } else if (kind == PieceKind::ChannelFloor) {
    body.set_velocity(kChannelPush);
    if (BallNum == 0) ReadyFromChannel(body, at);
  }
}

void PinBall::AddSoundSource() {
  Sound_Eft = &object().add<pf::AudioSource>();
  Sound_Eft->set_falloff(pf::DistanceFalloff::Linear);
}

void PinBall::PlaySound(const char* clip) {
  if (!Sound_Eft) return;
  Sound_Eft->set_clip(clip);
  Sound_Eft->play();
}

void PinBall::TurnAtWallUp(pf::RigidBody& body) {
  const pf::Vec3 v = body.velocity();
  // Keeps the sideways speed and replaces the climb: at Power 80, (300, 500) becomes (300, -80). A
  // ball going left or straight up passes unchanged.
  if (v.x > 0) body.set_velocity({v.x, static_cast<float>(-Power), 0});
}

void PinBall::StackOn(const PinBall* resting, pf::Vec3 at, pf::RigidBody& body) {
  if (!resting || !(at.y < kStackTop && at.x < kStackRight) || resting->IsWallDown == 0) return;
  Hold(body);
  PlaySound(kSoundBall);
  // Being nonzero, this lets the next ball stack on this one in turn.
  IsWallDown = kStacked;
}

void PinBall::Hold(pf::RigidBody& body) {
  body.lock_axes(pf::AxisLock::All);
  body.set_kinematic(true);
}
