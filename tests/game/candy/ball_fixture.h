#pragma once
// Candy balls made from the ball template in a headless runtime, for calling and watching
// the ball directly or through real contacts.
#include <string>

#include "game/candy/candy_board.h"
#include "game/candy/cs_ball03.h"
#include "support/game_boards.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/scene/templates.h"

namespace cptest {

class BallTest : public GameTest {
 protected:
  BallTest() { candy_board::AddTemplates(rt().templates()); }

  Cs_Ball03& MakeBall(const std::string& name, pf::Vec3 at) {
    pf::ObjectRef ref = engine().spawn(candy_board::kBallTemplate, at);
    ref->set_name(name);
    return *ref->get<Cs_Ball03>();
  }
  // An object that only carries a name, to hand to a contact rule.
  pf::Object& MakeNamed(const std::string& name) { return *scene().create(name).get(); }

  static pf::RigidBody& Body(Cs_Ball03& b) { return *b.object().get<pf::RigidBody>(); }
  static pf::Vec3 Pos(Cs_Ball03& b) { return b.object().position(); }
  static std::string Sound(Cs_Ball03& b) { return b.object().get<pf::AudioSource>()->clip(); }
  // A ball in flight at `at` with velocity `v`, launched from the launcher with `power`.
  static void InFlight(Cs_Ball03& b, int power, pf::Vec3 at, pf::Vec3 v) {
    b.ReadyFire();
    b.Ball_Fire(power);
    Body(b).teleport(at);
    Body(b).set_velocity(v);
  }
};

inline void ExpectNear(pf::Vec3 got, pf::Vec3 want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace cptest
