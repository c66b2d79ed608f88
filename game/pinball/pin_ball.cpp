#include "game/pinball/pin_ball.h"

#include <array>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

namespace {

constexpr auto kPinNames = std::to_array<std::string_view>({
    "釘子L1", "釘子L2", "釘子L3", "釘子L4", "釘子L5", "釘子L6", "釘子L7", "釘子L8", "釘子L9",
    "釘子L10", "釘子L11", "釘子L12", "釘子L01", "釘子R01",
});
constexpr auto kMiddlePinNames = std::to_array<std::string_view>({
    "釘子m001", "釘子m002", "釘子m003", "釘子m004", "釘子m005", "釘子m006",
});

template <size_t N>
bool Listed(const std::array<std::string_view, N>& names, const std::string& name) {
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

}  // namespace

bool PinBall::IsBallName(const std::string& name) {
  const size_t cut = name.find('_');
  if (cut == std::string::npos) return false;
  if (name.find('_', cut + 1) != std::string::npos) return false;
  return std::string_view(name).substr(0, cut) == "Ball";
}

int PinBall::HoleNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "WallDown";
  if (name.size() != kPrefix.size() + 2 || name.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  const char tens = name[kPrefix.size()];
  const char ones = name[kPrefix.size() + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  const int n = (tens - '0') * 10 + (ones - '0');
  return n >= 1 && n <= kHoles ? n : 0;
}

PinBall::Touch PinBall::Classify(const std::string& name) {
  if (IsBallName(name)) return Touch::Ball;
  if (name == "Wall_Up") return Touch::WallUp;
  if (name == "Wall_Right1" || name == "隔板") return Touch::Quiet;
  if (Listed(kPinNames, name)) return Touch::Pin;
  if (Listed(kMiddlePinNames, name)) return Touch::MiddlePin;
  if (HoleNumber(name) != 0) return Touch::Hole;
  return Touch::Other;
}

void PinBall::Ball_Fire(int power) {
  pf::RigidBody* body = Body();
  canGo = true;
  Power = power;
  if (!body) return;
  body->set_kinematic(false);
  body->set_velocity({0, static_cast<float>(power) * kLaunchSpeedPerPower, 0});
  body->set_falls(true);
  engine().physics->set_gravity(kFlightGravity);
}

void PinBall::on_fixed_step(float /*step_seconds*/) {
  if (!canGo) return;
  pf::RigidBody* body = Body();
  if (!body) return;
  const pf::Vec3 p = object().position();
  if (p.x < kFieldRight && p.y < kFieldTop && p.y > kFieldBottom) {
    body->set_mass(1);
    body->push({0, static_cast<float>(-10 * Power), 0});
  } else if (p.x < kFieldRight) {
    body->push({0, -150, 0});
  } else {
    body->push({0, -100, 0});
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
  if (v.x > 0) body.set_velocity({v.x, static_cast<float>(-Power), 0});
}

void PinBall::StackOn(const PinBall* resting, pf::Vec3 at, pf::RigidBody& body) {
  if (!resting || !(at.y < kStackTop && at.x < kStackRight) || resting->IsWallDown == 0) return;
  Hold(body);
  PlaySound(kSoundBall);
  IsWallDown = kStacked;
}

void PinBall::Hold(pf::RigidBody& body) {
  body.lock_axes(pf::AxisLock::All);
  body.set_kinematic(true);
}
