#pragma once
// Balls made from a board's ball template in a headless runtime, for calling and watching
// the ball directly or through real contacts. `Board` names the ball type (Ball), its
// template path (kBallTemplate) and how the board's templates are registered (AddTemplates).
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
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
  // How many colliders carry each name in the scene.
  std::map<std::string, int> ColliderCounts() {
    std::map<std::string, int> count;
    for (pf::Object* o : scene().objects())
      if (o->template get<pf::Collider>()) ++count[o->name()];
    return count;
  }
  // The colliders both boards carry exactly once: the walls, the pins and the sixteen cups.
  static std::vector<std::string> SharedSingleColliders() {
    std::vector<std::string> once = {"Wall_Right1", "Wall_Down", "釘子L01", "釘子R01"};
    for (int i = 1; i <= 12; ++i) once.push_back("釘子L" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) once.push_back("釘子m00" + std::to_string(i));
    for (int n = 1; n <= 16; ++n) once.push_back(std::string("WallDown") + (n < 10 ? "0" : "") + std::to_string(n));
    return once;
  }
  // After a game start: every ball but ball 0 lies still in the channel, none in a hole,
  // none overlapping another.
  static void ExpectQueuedInTheChannel(std::span<Ball* const> balls) {
    for (size_t i = 1; i < balls.size(); ++i) {
      const pf::Vec3 p = Pos(*balls[i]);
      EXPECT_LT(Body(*balls[i]).velocity().length(), 1.0f) << "ball " << i << " still";
      EXPECT_GT(p.x, 60) << i;
      EXPECT_LT(p.x, 530) << i;
      EXPECT_LT(p.y, 200) << "ball " << i << " down in the channel";
      EXPECT_GT(p.y, 160) << i;
      EXPECT_NEAR(p.z, 4, 1e-3f) << i;
      EXPECT_EQ(balls[i]->IsWallDown, 0);
      for (size_t k = 1; k < i; ++k)
        EXPECT_GT((p - Pos(*balls[k])).length(), 21.5f) << "balls " << k << " and " << i << " overlap";
    }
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
