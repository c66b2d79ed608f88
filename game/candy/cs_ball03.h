#pragma once
// A ball of the candy game. The controller names it "Ball_<n>" and drives it with
// ReSetBall, ReadyFire and Ball_Fire; the ball adds its own extra force every physics
// step and acts on the name of whatever it first touches, by the contact rules both games'
// balls share. Its own: it stacks only on a candy ball, puts a ball not at rest back on the
// board plane, counts all sixteen holes, logs hole 16, and has no catcher.
#include "game/candy/candy_board_layout.h"
#include "game/pinball/pin_ball.h"

class Cs_Ball03 final : public PinBall {
 public:
  static constexpr float kRestHeight = candy_board::kRestHeight;

  void ReSetBall(int num);
  void ReadyFire();

  void on_created() override;

 protected:
  pf::RigidBody* Body() override { return m_Body; }
  const PinBall* SameGameBall(const pf::Object& other) const override;
  void Capture(pf::RigidBody& body, pf::Vec3 at) override;
  void AfterHole() override;
  void ReadyFromChannel(pf::RigidBody& body, pf::Vec3 at) override;

 private:
  pf::RigidBody* m_Body = nullptr;
};
