#pragma once
// What the balls of both games have in common: their public state, the launch, the extra
// force of every physics step, and what they do on meeting a ball or the top rail. Each
// game's ball derives from this and keeps its own rules for holes, resting and waiting.
#include <cstdint>
#include <string>

#include "game/pinball/board_table.h"
#include "game/pinball/piece_kind.h"
#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace pf {
class AudioSource;
class Object;
class RigidBody;
}  // namespace pf

class PinBall : public pf::Component {
 public:
  static constexpr pf::Vec3 kLauncher = pinball::kLauncher;
  static constexpr float kBoardZ = pinball::kBoardZ;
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

  static constexpr const char* kSoundPin = "Sounds/PinBallGame/mar1";
  static constexpr const char* kSoundMiddlePin = "Sounds/PinBallGame/mar11";
  static constexpr const char* kSoundHole = "Sounds/PinBallGame/mar6";
  static constexpr const char* kSoundBall = "Sounds/PinBallGame/ballhitball";

  int32_t Power = 0;
  bool canGo = false;
  int32_t BallNum = 0;
  int32_t HoldNum = 0;
  // 0 not at rest; 1..16 at rest in that hole; 99 held but in no hole.
  int32_t IsWallDown = 0;

  // Launches straight up at 9 x power under the flight gravity.
  void Ball_Fire(int power);

  // True for an object name of exactly two "_"-separated parts, the first "Ball".
  static bool IsBallName(const std::string& name) { return pinball::IsBallName(name); }

  // The flight's pushes each fixed step. Before the launch and while the ball is held
  // (kinematic, where a push does nothing) the hook pauses itself; Ball_Fire, or whatever
  // else makes the body dynamic again, resumes it.
  void on_fixed_step(float step_seconds) override;

 protected:
  // The ball's rigid body (each game finds it its own way); nullptr when it has none.
  virtual pf::RigidBody* Body() = 0;
  // The ball's own sound player, with linear roll-off.
  void AddSoundSource();
  // Replaces the clip of the ball's one source and starts it, cutting off the one playing.
  void PlaySound(const char* clip);
  // The part of the flight rules both balls share: "Wall_Up" turns the ball down.
  void TurnAtWallUp(pf::RigidBody& body);
  // A ball in flight meeting `resting` (a ball of the same game, or nullptr): stacks on it,
  // held where it is, when in the stacking zone and the other is at rest.
  void StackOn(const PinBall* resting, pf::Vec3 at, pf::RigidBody& body);
  // Holds the ball still for good: kinematic with every axis frozen.
  static void Hold(pf::RigidBody& body);

 private:
  pf::AudioSource* Sound_Eft = nullptr;
};
