#pragma once
// A ball of the score game. Like the candy ball, but it rests a little higher, counts only
// holes 1 to 10, can be caught by "Wall_Down00", falls under gravity while it waits, and
// keeps its rest state and freezes when readied on the launcher.
#include "game/pinball/pin_ball.h"
#include "game/score/score_board_layout.h"

class Cs_ScoreBall final : public PinBall {
 public:
  static constexpr float kRestHeight = score_board::kRestHeight;
  // Holes above this hold a ball without counting it.
  static constexpr int kCountedHoles = score_board::kCountedHoles;
  static constexpr const char* kSoundLine = "Sounds/line";

  void ReSetBall(int num);
  void ReadyFire();

  void on_created() override;

 protected:
  // Looked up whenever it is needed: the ball keeps no reference of its own.
  pf::RigidBody* Body() override;
  const PinBall* SameGameBall(const pf::Object& other) const override;
  void Capture(pf::RigidBody& body, pf::Vec3 at) override;
  bool HasCatcher() const override { return true; }
  void ReadyFromChannel(pf::RigidBody& body, pf::Vec3 at) override;
};
