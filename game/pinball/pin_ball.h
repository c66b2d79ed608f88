#pragma once
// What the balls of both games have in common: their public state, the launch, the extra
// force of every physics step, and the one form of their contact rules (flight and
// waiting). Each game's ball derives from this and fills in the hooks where the two games
// differ: which ball it stacks on, its capture rule, the catcher, the log of a hole, and
// how ball 0 reaches the launcher from the channel.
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

  // Acts on what the ball first touches, read from its piece tag: the flight rules once the
  // ball has been launched, the waiting rules before.
  void on_contact_begin(pf::Object& other) final;

 protected:
  // The ball's rigid body (each game finds it its own way); nullptr when it has none.
  virtual pf::RigidBody* Body() = 0;

  // The hooks where the two games' contact rules differ.
  // The ball of this ball's own game on `other`, or nullptr: a ball stacks only on its kind.
  virtual const PinBall* SameGameBall(const pf::Object& other) const = 0;
  // The capture rule, run with IsWallDown already set (0 or less for a ball not at rest).
  virtual void Capture(pf::RigidBody& body, pf::Vec3 at) = 0;
  // Whether "Wall_Down00" is a catcher, holding a ball in flight uncounted and stopping a
  // waiting one; where it is not, it is an unlisted name.
  virtual bool HasCatcher() const { return false; }
  // Run after the capture of a ball that touched a hole.
  virtual void AfterHole() {}
  // Ball 0, waiting, has reached the channel floor: onto the launcher, and its game is on.
  virtual void ReadyFromChannel(pf::RigidBody& body, pf::Vec3 at) = 0;

  // The ball's own sound player, with linear roll-off.
  void AddSoundSource();
  // Replaces the clip of the ball's one source and starts it, cutting off the one playing.
  void PlaySound(const char* clip);
  // Holds the ball still for good: kinematic with every axis frozen.
  static void Hold(pf::RigidBody& body);

 private:
  void FlightRules(pf::RigidBody& body, const pf::Object& other, pinball::PieceTag piece, pf::Vec3 at);
  void WaitingRules(pf::RigidBody& body, pinball::PieceKind kind, pf::Vec3 at);
  // "Wall_Up" turns a ball moving right down.
  void TurnAtWallUp(pf::RigidBody& body);
  // A ball in flight meeting `resting` (a ball of the same game, or nullptr): stacks on it,
  // held where it is, when in the stacking zone and the other is at rest.
  void StackOn(const PinBall* resting, pf::Vec3 at, pf::RigidBody& body);

  pf::AudioSource* Sound_Eft = nullptr;
};
