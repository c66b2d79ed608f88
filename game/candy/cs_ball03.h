#pragma once
// A ball of the candy game. The controller names it "Ball_<n>" and drives it with
// ReSetBall, ReadyFire and Ball_Fire; the ball adds its own extra force every physics
// step and acts on the name of whatever it first touches.
#include <cstdint>
#include <string>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace pf {
class AudioSource;
class Object;
class RigidBody;
}  // namespace pf

class Cs_Ball03 : public pf::Component {
 public:
  static constexpr pf::Vec3 kLauncher{557, 254, 4};
  static constexpr float kRestHeight = 236;
  static constexpr float kBoardZ = 4;
  // The launch power pulls down only in the upper field (bounds strict).
  static constexpr float kFieldRight = 430;
  static constexpr float kFieldBottom = 400;
  static constexpr float kFieldTop = 680;
  // A ball in flight stacks on a resting ball only here (bounds strict).
  static constexpr float kStackTop = 540;
  static constexpr float kStackRight = 328;
  static constexpr int kLaunchSpeedPerPower = 9;
  static constexpr pf::Vec3 kFlightGravity{0, -280, 0};
  static constexpr pf::Vec3 kChannelPush{80, 0, 0};
  static constexpr int kStacked = 99;

  int32_t Power = 0;
  bool canGo = false;
  int32_t BallNum = 0;
  int32_t HoldNum = 0;
  // 0 not at rest; 1..16 at rest in that hole; 99 resting on another ball.
  int32_t IsWallDown = 0;

  void ReSetBall(int num);
  void ReadyFire();
  void Ball_Fire(int power);

  // True for an object name of exactly two "_"-separated parts, the first "Ball".
  static bool IsBallName(const std::string& name);
  // 1..16 for "WallDown01".."WallDown16", else 0.
  static int HoleNumber(const std::string& name);

  void on_created() override;
  void on_fixed_step(float step_seconds) override;
  void on_contact_begin(pf::Object& other) override;

 private:
  void FlightRules(pf::Object& other, const std::string& name, pf::Vec3 at);
  void WaitingRules(pf::Object& other, const std::string& name);
  void Capture(pf::Vec3 at);
  void PlaySound(const char* clip);

  pf::AudioSource* Sound_Eft = nullptr;
  pf::RigidBody* m_Body = nullptr;
};
