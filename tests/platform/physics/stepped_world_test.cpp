// The world's own step (with the engine's broadphase) skips passes that have nothing to do
// for our bodies and takes short ways through others. Stepped side by side with Bullet's plain world on the same scene, it
// must give the same numbers to the bit, step after step: slow and fast balls (past the
// swept-test threshold), fixed colliders, a sleeping kinematic body, and bodies that may fall
// asleep; Bullet's own bodies (damped, gyroscopic) and bodies made as the engine makes them
// (undamped, turning about z only, pulled by a force, solving only touching points), which
// fly free, spin off pins and settle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../../platform/physics/world_impl.h"

namespace {

constexpr btScalar kStep = 1.0f / 240;
constexpr btScalar kRadius = 11;

struct Launch {
  btVector3 at, velocity;
};

// One Bullet world with everything it needs, of either kind: fixed walls and pins, the
// balls given, and a held ball.
template <class World, class Broadphase = btDbvtBroadphase>
struct Rig {
  bool engine_bodies;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  Broadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};
  btSphereShape ball{kRadius};
  btBoxShape wall{btVector3(3, 300, 30)};
  btCylinderShapeZ pin{btVector3(4, 4, 20)};
  std::vector<std::unique_ptr<btCollisionObject>> fixed;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  Rig(const std::vector<Launch>& launches, bool engine_like) : engine_bodies(engine_like) {
    world.setGravity(btVector3(0, -110, 0));
    world.setForceUpdateAllAabbs(false);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_splitImpulse = 1;
    info.m_splitImpulsePenetrationThreshold = 0;
    // Fixed colliders as the engine makes them: static, asleep.
    for (int i = 0; i < 24; ++i) {
      auto& o = fixed.emplace_back(std::make_unique<btCollisionObject>());
      const bool is_wall = i % 6 == 0;
      o->setCollisionShape(is_wall ? static_cast<btCollisionShape*>(&wall) : &pin);
      o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
      o->setActivationState(ISLAND_SLEEPING);
      o->setRestitution(0.5f);
      o->setFriction(0.2f);
      if (engine_bodies) o->setContactProcessingThreshold(0);
      btTransform t = btTransform::getIdentity();
      t.setOrigin(is_wall ? btVector3(btScalar(-200 + 100 * (i / 6)), 0, 4)
                          : btVector3(btScalar(-150 + 40 * (i % 6)), btScalar(-120 + 60 * (i / 6)), 4));
      o->setWorldTransform(t);
      world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    for (const Launch& l : launches) {
      btRigidBody& b = add_body(1, l.at);
      b.setLinearVelocity(l.velocity);
      b.setCcdMotionThreshold(kRadius);
      b.setCcdSweptSphereRadius(kRadius * 0.8f);
      if (!engine_bodies) b.setDamping(0.1f, 0.1f);
      b.forceActivationState(DISABLE_DEACTIVATION);
    }
    // A kinematic ball asleep in the middle of the field, as a held ball is.
    btRigidBody& held = add_body(0, btVector3(0, 0, 4));
    held.setCollisionFlags(held.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    held.forceActivationState(ISLAND_SLEEPING);
    held.setDeactivationTime(1);
  }

  btRigidBody& add_body(btScalar mass, btVector3 at) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) ball.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &ball, inertia);
    auto& b = bodies.emplace_back(std::make_unique<btRigidBody>(info));
    b->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    b->setInterpolationWorldTransform(b->getWorldTransform());
    b->setRestitution(0.5f);
    b->setFriction(0.2f);
    if (engine_bodies && mass > 0) {
      b->setFlags(BT_DISABLE_WORLD_GRAVITY);
      b->setGravity(btVector3(0, 0, 0));
      b->setLinearFactor(btVector3(1, 1, 0));
      b->setAngularFactor(btVector3(0, 0, 1));
      b->setContactProcessingThreshold(0);
    }
    if (mass > 0)
      world.addRigidBody(b.get());
    else
      world.addRigidBody(b.get(), btBroadphaseProxy::StaticFilter,
                         btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    return *b;
  }

  void step() {
    if (engine_bodies)
      for (auto& b : bodies)
        if (b->getInvMass() > 0 && b->getActivationState() == DISABLE_DEACTIVATION) b->applyCentralForce(btVector3(0, -110, 0) / b->getInvMass());
    world.stepSimulation(kStep, 1, kStep);
  }
};

void ExpectSame(const btVector3& a, const btVector3& b, const std::string& what) {
  for (int k = 0; k < 3; ++k) ASSERT_EQ(a[k], b[k]) << what << " axis " << k;
}

template <class A, class B>
void ExpectSameWorlds(A& plain, B& ours, int step) {
  ASSERT_EQ(plain.dispatcher.getNumManifolds(), ours.dispatcher.getNumManifolds()) << "step " << step;
  for (size_t i = 0; i < plain.bodies.size(); ++i) {
    const btRigidBody& a = *plain.bodies[i];
    const btRigidBody& b = *ours.bodies[i];
    const std::string what = "step " + std::to_string(step) + ", body " + std::to_string(i);
    ExpectSame(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin(), what + " position");
    for (int r = 0; r < 3; ++r)
      ExpectSame(a.getWorldTransform().getBasis()[r], b.getWorldTransform().getBasis()[r], what + " rotation");
    ExpectSame(a.getLinearVelocity(), b.getLinearVelocity(), what + " velocity");
    ExpectSame(a.getAngularVelocity(), b.getAngularVelocity(), what + " spin");
    ASSERT_EQ(a.getActivationState(), b.getActivationState()) << what;
    ASSERT_EQ(a.getHitFraction(), b.getHitFraction()) << what;
    ASSERT_EQ(a.getDeactivationTime(), b.getDeactivationTime()) << what;
  }
}

struct Scene {
  const char* what;
  std::vector<Launch> balls;
  bool engine_bodies = false;
};

class SteppedWorldCase : public ::testing::TestWithParam<Scene> {};

TEST_P(SteppedWorldCase, StepsLikeBulletsOwnWorldToTheBit) {
  Rig<btDiscreteDynamicsWorld> plain(GetParam().balls, GetParam().engine_bodies);
  Rig<pf::SteppedWorld, pf::FixedSetBroadphase> ours(GetParam().balls, GetParam().engine_bodies);
  for (int i = 0; i < 1000; ++i) {
    plain.step();
    ours.step();
    ASSERT_NO_FATAL_FAILURE(ExpectSameWorlds(plain, ours, i));
    // Then one ball stops and becomes an ordinary body, which falls asleep after a while of
    // rest: the passes the world skips while every body is awake for good must run again.
    if (i == 300)
      for (auto* rig_bodies : {&plain.bodies, &ours.bodies}) {
        btRigidBody& b = *(*rig_bodies)[0];
        b.setGravity(btVector3(0, 0, 0));
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(ACTIVE_TAG);
      }
  }
  EXPECT_EQ(ours.bodies[0]->getActivationState(), ISLAND_SLEEPING);
}

// The swept test engages past one radius (11) per step, 2,640 units/s.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SteppedWorldCase,
    ::testing::Values(
        // From a crawl to far past the sweep speed, through the pins.
        Scene{"mixed_speeds",
              {{{-120, 90, 4}, {30, 0, 0}},
               {{-75, 60, 4}, {-400, 250, 0}},
               {{-30, 30, 4}, {1500, -300, 0}},
               {{15, 0, 4}, {-4000, 100, 0}},
               {{60, -30, 4}, {12000, 900, 0}},
               {{105, -60, 4}, {0, -2800, 0}},
               {{81, 200, 4}, {2700, 0, 0}}}},
        // One ball only just past the sweep speed, 5 px from a wall: the first step's sweep
        // finds the wall (one ball, as a faster one would have every body swept).
        Scene{"just_past_the_sweep_speed", {{{-81, 250, 4}, {-2650, 0, 0}}}},
        // Only just below it: no sweep, the ball meets the wall by its contact.
        Scene{"just_below_the_sweep_speed", {{{-81, 250, 4}, {-2630, 0, 0}}}},
        // The engine's balls: one up through open space and back, one dropping onto a pin
        // row, one sideways into a wall, one fast enough to be swept.
        Scene{"engine_bodies",
              {{{-250, 100, 4}, {0, 300, 0}},
               {{-113, 200, 4}, {0, -50, 0}},
               {{-75, -100, 4}, {-600, 40, 0}},
               {{30, 250, 4}, {3000, -200, 0}}},
              true}),
    [](const auto& row) { return std::string(row.param.what); });

}  // namespace
