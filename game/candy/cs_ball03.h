#pragma once
// A ball of the candy game. The controller names it "Ball_<n>" and drives it with
// ReSetBall, ReadyFire and Ball_Fire; the ball adds its own extra force every physics
// step and acts on the name of whatever it first touches (read through its piece tag).
#include "game/candy/candy_board_layout.h"
#include "game/pinball/pin_ball.h"

class Cs_Ball03 : public PinBall {
 public:
  static constexpr float kRestHeight = candy_board::kRestHeight;

  void ReSetBall(int num);
  void ReadyFire();

  void on_created() override;
  void on_contact_begin(pf::Object& other) override;

 protected:
  pf::RigidBody* Body() override { return m_Body; }

 private:
  void FlightRules(pf::Object& other, pinball::PieceTag piece, pf::Vec3 at);
  void WaitingRules(pinball::PieceKind kind);
  void Capture(pf::Vec3 at);

  pf::RigidBody* m_Body = nullptr;
};
