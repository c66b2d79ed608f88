#include "game/candy/cs_ball03.h"

#include <array>
#include <string_view>

#include "game/candy/cs_play_candy_ball.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"

namespace {

constexpr const char* kSoundPin = "Sounds/PinBallGame/mar1";
constexpr const char* kSoundMiddlePin = "Sounds/PinBallGame/mar11";
constexpr const char* kSoundHole = "Sounds/PinBallGame/mar6";
constexpr const char* kSoundBall = "Sounds/PinBallGame/ballhitball";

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

bool Cs_Ball03::IsBallName(const std::string& name) {
  const size_t cut = name.find('_');
  if (cut == std::string::npos) return false;
  if (name.find('_', cut + 1) != std::string::npos) return false;
  return std::string_view(name).substr(0, cut) == "Ball";
}

int Cs_Ball03::HoleNumber(const std::string& name) {
  constexpr std::string_view kPrefix = "WallDown";
  if (name.size() != kPrefix.size() + 2 || name.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  const char tens = name[kPrefix.size()];
  const char ones = name[kPrefix.size() + 1];
  if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return 0;
  const int n = (tens - '0') * 10 + (ones - '0');
  return n >= 1 && n <= PhaseBoard<Cs_PlayCandyBall>::kHoleCount ? n : 0;
}

void Cs_Ball03::on_created() {
  m_Body = object().get<pf::RigidBody>();
  if (m_Body) m_Body->set_velocity({0, 0, 0});
  Sound_Eft = &object().add<pf::AudioSource>();
  Sound_Eft->set_falloff(pf::DistanceFalloff::Linear);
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

void Cs_Ball03::Ball_Fire(int power) {
  canGo = true;
  Power = power;
  m_Body->set_kinematic(false);
  m_Body->set_velocity({0, static_cast<float>(power) * kLaunchSpeedPerPower, 0});
  m_Body->set_falls(true);
  engine().physics->set_gravity(kFlightGravity);
}

void Cs_Ball03::on_fixed_step(float /*step_seconds*/) {
  if (!canGo || !m_Body) return;
  const pf::Vec3 p = object().position();
  if (p.x < kFieldRight && p.y < kFieldTop && p.y > kFieldBottom) {
    m_Body->set_mass(1);
    m_Body->push({0, static_cast<float>(-10 * Power), 0});
  } else if (p.x < kFieldRight) {
    m_Body->push({0, -150, 0});
  } else {
    m_Body->push({0, -100, 0});
  }
}

void Cs_Ball03::on_contact_begin(pf::Object& other) {
  if (!m_Body) return;
  const std::string& name = other.name();
  const pf::Vec3 at = object().position();
  if (canGo)
    FlightRules(other, name, at);
  else
    WaitingRules(other, name);
}

void Cs_Ball03::FlightRules(pf::Object& other, const std::string& name, pf::Vec3 at) {
  if (IsBallName(name)) {
    const Cs_Ball03* resting = other.get<Cs_Ball03>();
    if (resting && at.y < kStackTop && at.x < kStackRight && resting->IsWallDown != 0) {
      m_Body->lock_axes(pf::AxisLock::All);
      m_Body->set_kinematic(true);
      PlaySound(kSoundBall);
      IsWallDown = kStacked;
    }
    return;
  }
  if (name == "Wall_Up") {
    const pf::Vec3 v = m_Body->velocity();
    if (v.x > 0) m_Body->set_velocity({v.x, static_cast<float>(-Power), 0});
    return;
  }
  if (name == "Wall_Right1" || name == "隔板") return;
  if (Listed(kPinNames, name)) {
    PlaySound(kSoundPin);
    return;
  }
  if (Listed(kMiddlePinNames, name)) {
    PlaySound(kSoundMiddlePin);
    Capture(at);
    return;
  }
  if (const int hole = HoleNumber(name)) {
    IsWallDown = hole;
    Capture(at);
    if (hole == 16) pf::log_info("BallNum" + std::to_string(BallNum) + "IsWallDown:" + std::to_string(IsWallDown));
    return;
  }
  Capture(at);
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
  m_Body->lock_axes(pf::AxisLock::All);
  m_Body->set_kinematic(true);
  // A stacked ball is at rest but in no hole: it never counts.
  if (IsWallDown <= PhaseBoard<Cs_PlayCandyBall>::kHoleCount)
    Cs_PlayCandyBall::Hold_Sw[static_cast<size_t>(IsWallDown - 1)] += 1;
  m_Body->teleport({at.x, kRestHeight, kBoardZ});
}

void Cs_Ball03::WaitingRules(pf::Object& /*other*/, const std::string& name) {
  if (IsBallName(name)) {
    m_Body->set_kinematic(true);
    PlaySound(kSoundBall);
    return;
  }
  if (name == "Wall_Down") {
    m_Body->set_velocity(kChannelPush);
    if (BallNum == 0) {
      ReadyFire();
      Cs_PlayCandyBall::ChangePA("PA_Play");
    }
  }
}

void Cs_Ball03::PlaySound(const char* clip) {
  if (!Sound_Eft) return;
  Sound_Eft->set_clip(clip);
  Sound_Eft->play();
}
