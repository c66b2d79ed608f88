#pragma once
// Balls made from a board's ball template in a headless runtime, for calling and watching
// the ball directly or through real contacts. `Board` names the ball type (Ball), its
// template path (kBallTemplate) and how the board's templates are registered (AddTemplates).
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/scene/templates.h"
#include "support/game_boards.h"

namespace cptest {

template <class Board>
class BoardBallTest : public GameTest {
 protected:
  using Ball = typename Board::Ball;

  BoardBallTest() { Board::AddTemplates(rt().templates()); }

  Ball& MakeBall(const std::string& name, pf::Vec3 at) {
    pf::ObjectRef ref = engine().spawn(Board::kBallTemplate, at);
    ref->set_name(name);
    return *ref->template get<Ball>();
  }
  // An object that only carries a name, to hand to a contact rule.
  pf::Object& MakeNamed(const std::string& name) { return *scene().create(name).get(); }

  static pf::RigidBody& Body(Ball& b) { return *b.object().template get<pf::RigidBody>(); }
  static pf::Vec3 Pos(Ball& b) { return b.object().position(); }
  static std::string Sound(Ball& b) { return b.object().template get<pf::AudioSource>()->clip(); }
  // A ball in flight at `at` with velocity `v`, launched from the launcher with `power`.
  static void InFlight(Ball& b, int power, pf::Vec3 at, pf::Vec3 v) {
    b.ReadyFire();
    b.Ball_Fire(power);
    Body(b).teleport(at);
    Body(b).set_velocity(v);
  }
  // Steps frames until `done` or `seconds` of game time passed; returns whether done.
  template <class F>
  bool StepUntil(float seconds, F done) {
    const float end = engine().time() + seconds;
    while (engine().time() < end) {
      step_frames(1);
      if (done()) return true;
    }
    return false;
  }
};

inline void ExpectNear(pf::Vec3 got, pf::Vec3 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace cptest
