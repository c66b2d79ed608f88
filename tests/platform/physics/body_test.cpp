// Bodies: gravity, one-step forces, kinematic switch, axis locks, teleport, mass.
#include <cmath>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using pf::Vec3;
// Length of one fixed step in seconds. Expected speeds are acceleration * steps * kH, and expected
// distances are speed * steps * kH.
constexpr float kH = pf::PhysicsWorld::kStepSeconds;

void expect_near(Vec3 got, Vec3 want, float tol) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

class GravityChange : public PhysicsFixture, public ::testing::WithParamInterface<Vec3> {};

// Long enough at rest that a sleeping engine would have put the ball to sleep.
TEST_P(GravityChange, ReachesBodiesThatWereAtRest) {
  const Vec3 g = GetParam();
  physics.set_gravity({0, -280, 0});
  // The centre is at y = -10 and the half-height is 10, so the top is at y = 0 and a ball resting
  // on it has its centre at kBallRadius.
  wall("floor", {0, -10, kPlaneZ}, {400, 10, 30});
  pf::Object& resting = ball("resting", {0, kBallRadius, kPlaneZ});
  pf::Object& floating = ball("floating", {200, 300, kPlaneZ}, {.falls = false});
  step(3000);
  // Confirms that the ball settled on the floor; without this the later check that it rises would
  // prove little.
  ASSERT_NEAR(resting.position().y, kBallRadius, 0.1f);
  const Vec3 start = resting.position();

  physics.set_gravity(g);
  EXPECT_EQ(physics.gravity(), g);
  constexpr int kSteps = 48;
  step(kSteps);
  // It lifts off the floor and falls freely "up" under the new gravity.
  expect_near(body(resting).velocity(), g * (kSteps * kH), 0.02f * g.length());
  EXPECT_GT(resting.position().y, start.y + 1);
  EXPECT_EQ(floating.position(), (Vec3{200, 300, kPlaneZ})) << "own gravity off ignores the change";
}

// Each of these points at least partly upwards, so the ball leaves the floor at once and no
// contact disturbs the free fall that the test computes.
INSTANTIATE_TEST_SUITE_P(NewGravity, GravityChange,
                         ::testing::Values(Vec3{0, 280, 0}, Vec3{0, 110, 0}, Vec3{150, 200, 0}, Vec3{-90, 60, 0}));

TEST_F(PhysicsFixture, OwnGravityOffFloatsAndSwitchingOnFollowsTheWorld) {
  physics.set_gravity({0, -280, 0});
  pf::Object& b = ball("ball", {0, 300, kPlaneZ}, {.falls = false});
  pf::Object& moving = ball("moving", {200, 300, kPlaneZ}, {.falls = false});
  body(moving).set_velocity({0, -90, 0});
  step(500);
  physics.set_gravity({0, -110, 0});
  step(500);
  EXPECT_EQ(b.position(), (Vec3{0, 300, kPlaneZ}));
  EXPECT_EQ(body(b).velocity(), (Vec3{}));
  EXPECT_EQ(body(moving).velocity(), (Vec3{0, -90, 0})) << "no gravity: speed stays";
  // 500 steps before and 500 after the gravity change, all at the same speed of 90 downwards.
  EXPECT_NEAR(moving.position().y, 300 - 90 * 1000 * kH, 0.05f);

  body(b).set_falls(true);
  EXPECT_TRUE(body(b).falls());
  step();
  // After a single step the speed is just one step of the current gravity, 110 * kH. Nothing has
  // built up from the 1000 steps spent without it.
  expect_near(body(b).velocity(), {0, -110 * kH, 0}, 1e-4f);
  body(b).set_falls(false);
  step(10);
  // Switching gravity off again keeps the speed gained so far. Ten steps later it has neither
  // grown nor faded.
  expect_near(body(b).velocity(), {0, -110 * kH, 0}, 1e-4f);
}

struct ForceCase {
  float mass;
  Vec3 force;
};

class OneStepForce : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

// Adds its force in every fixed step, as the game's balls do.
class Pusher : public pf::Component {
 public:
  explicit Pusher(Vec3 f) : f_(f) {}
  void on_fixed_step(float) override {
    // A push made here still counts in the step that is about to run: the test expects the steady
    // ball to have its full gain after the very first step.
    if (on) object().get<pf::RigidBody>()->push(f_);
  }
  // Lets the test stop the pushing without removing the component.
  bool on = true;

 private:
  Vec3 f_;
};

TEST_P(OneStepForce, LastsExactlyOneStep) {
  const ForceCase c = GetParam();
  // None of the balls falls, so their speed comes from the pushes alone.
  pf::Object& once = ball("once", {0, 0, kPlaneZ}, {.mass = c.mass, .falls = false});
  pf::Object& twice = ball("twice", {100, 0, kPlaneZ}, {.mass = c.mass, .falls = false});
  pf::Object& steady = ball("steady", {200, 0, kPlaneZ}, {.mass = c.mass, .falls = false});
  auto& pusher = steady.add<Pusher>(c.force);
  body(once).push(c.force);
  body(twice).push(c.force);
  body(twice).push(c.force);
  // Speed gained in one step is force * time / mass. A mass of 0.5 with force {120, -60, 0} gives
  // {240, -120, 0} * kH.
  const Vec3 dv = c.force * (kH / c.mass);
  step();
  expect_near(body(once).velocity(), dv, 1e-4f);
  // Pushes made before the same step add up instead of replacing one another.
  expect_near(body(twice).velocity(), dv * 2, 1e-4f);
  expect_near(body(steady).velocity(), dv, 1e-4f);
  step(9);
  expect_near(body(once).velocity(), dv, 1e-4f);
  // One step plus nine makes ten pushes. The tolerance is wider here because rounding errors build
  // up over the steps.
  expect_near(body(steady).velocity(), dv * 10, 1e-3f);
  pusher.on = false;
  step(5);
  // With no more pushes the speed stays as it is, so the last force was not carried into later
  // steps.
  expect_near(body(steady).velocity(), dv * 10, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Masses, OneStepForce,
                         ::testing::Values(ForceCase{1, {0, -150, 0}}, ForceCase{0.5f, {120, -60, 0}},
                                           ForceCase{4, {0, -100, 30}}));

TEST_F(PhysicsFixture, ForceOnAHiddenBodyIsDropped) {
  pf::Object& b = ball("ball", {0, 0, kPlaneZ}, {.falls = false});
  body(b).push({0, 500, 0});
  // The step runs while the ball is hidden. If its push were kept for later, it would show in the
  // step after the ball is shown again.
  b.set_shown(false);
  step();
  b.set_shown(true);
  step();
  EXPECT_EQ(body(b).velocity(), (Vec3{}));
}

// A push lasts until the next step whatever the body is then: on a kinematic body it goes
// with that step and is not kept for when the body turns dynamic again.
TEST_F(PhysicsFixture, ForceOnAKinematicBodyGoesWithTheStep) {
  pf::Object& held = ball("held", {0, 0, kPlaneZ}, {.kinematic = true, .falls = false});
  body(held).push({0, 500, 0});
  step();
  body(held).set_kinematic(false);
  // This second step, now as a dynamic body, would reveal a push that had been held back.
  step();
  EXPECT_EQ(body(held).velocity(), (Vec3{}));

  pf::Object& caught = ball("caught", {100, 0, kPlaneZ}, {.falls = false});
  body(caught).push({0, 500, 0});
  body(caught).set_kinematic(true);  // before the step: the push is lost with it
  step();
  body(caught).set_kinematic(false);
  step();
  EXPECT_EQ(body(caught).velocity(), (Vec3{}));
}

TEST_F(PhysicsFixture, KinematicBodyStaysAndMeetsOnlyDynamicBodies) {
  ContactJournal journal;
  physics.set_gravity({0, -280, 0});
  wall("floor", {0, -10, kPlaneZ}, {400, 10, 30}).add<ContactLog>(journal);
  // Sunk into the floor a little, as a captured ball may be.
  pf::Object& held = ball("held", {0, kBallRadius - 1, kPlaneZ}, {.kinematic = true});
  held.add<ContactLog>(journal);
  pf::Object& other_held = ball("other_held", {15, kBallRadius - 1, kPlaneZ}, {.kinematic = true});
  other_held.add<ContactLog>(journal);
  // Neither a speed nor a push may move a kinematic body; after 600 steps its speed must still
  // read zero and its place be exactly the same.
  body(held).set_velocity({300, 300, 0});
  body(held).push({0, 1000, 0});
  step(600);
  EXPECT_EQ(held.position(), (Vec3{0, kBallRadius - 1, kPlaneZ}));
  EXPECT_EQ(body(held).velocity(), (Vec3{}));
  EXPECT_TRUE(journal.events.empty()) << "kinematic against static or kinematic: no contact";
  EXPECT_EQ(physics.stats().touching_pairs, 0);

  // A falling ball lands on the held one: both hear it, the held one does not budge.
  pf::Object& falling = ball("falling", {0, 80, kPlaneZ}, {}, {.restitution = 0.5f});
  falling.add<ContactLog>(journal);
  int bounced = 0;
  for (int i = 0; i < 240; ++i) {
    step();
    // Counts the steps after the first contact in which the ball moves upwards. A rebound is
    // brief, so looking only at the end of the 240 steps could miss it.
    if (journal.count("falling", "held") == 1 && body(falling).velocity().y > 0) ++bounced;
  }
  EXPECT_EQ(journal.count("falling", "held"), 1);
  // Each of the two objects logs the meeting from its own side, hence one entry per direction.
  EXPECT_EQ(journal.count("held", "falling"), 1);
  EXPECT_GT(bounced, 0) << "the falling ball rebounds off the held one";
  EXPECT_EQ(held.position(), (Vec3{0, kBallRadius - 1, kPlaneZ}));
}

TEST_F(PhysicsFixture, SwitchingBackToDynamicRestoresMassAndMotion) {
  physics.set_gravity({0, -280, 0});
  pf::Object& b = ball("ball", {0, 300, kPlaneZ}, {.mass = 2.5f});
  // Twenty steps of falling give the ball a speed, so there is something for the switch to
  // kinematic to stop.
  step(20);
  body(b).set_kinematic(true);
  EXPECT_TRUE(body(b).kinematic());
  EXPECT_EQ(body(b).velocity(), (Vec3{})) << "switching to kinematic stops the body";
  const Vec3 held = b.position();
  step(100);
  EXPECT_EQ(b.position(), held);

  body(b).set_kinematic(false);
  EXPECT_FLOAT_EQ(body(b).mass(), 2.5f);
  EXPECT_EQ(body(b).velocity(), (Vec3{}));
  body(b).push({100, 0, 0});
  step();
  // One step from rest: 100 / 2.5 = 40 times kH sideways and one step of gravity downwards. Any
  // speed kept from the first fall would show up in y.
  expect_near(body(b).velocity(), {100 / 2.5f * kH, -280 * kH, 0}, 1e-4f);

  // A mass set while kinematic applies once dynamic.
  body(b).set_kinematic(true);
  body(b).set_mass(4);
  body(b).set_kinematic(false);
  body(b).push({100, 0, 0});
  step();
  // The new mass of 4 gives 25 * kH where the old 2.5 would have given 40 * kH.
  EXPECT_NEAR(body(b).velocity().x, 100 / 4.0f * kH, 1e-4f);
}

struct AxisLockCase {
  // A set of pf::AxisLock bits; several axes are combined with |.
  uint8_t locked;
  bool pos[3];  // frozen position axes
  bool rot[3];  // frozen rotation axes
};

class AxisLocks : public PhysicsFixture, public ::testing::WithParamInterface<AxisLockCase> {};

TEST_P(AxisLocks, HoldPerAxis) {
  const AxisLockCase c = GetParam();
  // Gravity has a part along every axis, and so do the speeds and the push below. A free axis
  // therefore has to move, and one that stands still is held by the lock.
  physics.set_gravity({-50, -280, 20});
  const Vec3 start{0, 300, kPlaneZ};
  pf::Object& b = ball("ball", start);
  // Speed given before the lock must not carry on along a frozen axis either.
  body(b).set_velocity({50, 60, 70});
  body(b).set_angular_velocity({1, 2, 3});
  body(b).lock_axes(c.locked);
  EXPECT_EQ(body(b).locked_axes(), c.locked);
  body(b).push({30, 30, 30});
  step(50);
  const Vec3 p = b.position(), w = body(b).angular_velocity();
  const float pc[3] = {p.x, p.y, p.z}, sc[3] = {start.x, start.y, start.z}, wc[3] = {w.x, w.y, w.z};
  for (int axis = 0; axis < 3; ++axis) {
    // A frozen axis is compared exactly, since it must not drift even slightly. For a free axis it
    // is enough that it changed.
    if (c.pos[axis])
      EXPECT_EQ(pc[axis], sc[axis]) << "position axis " << axis;
    else
      EXPECT_NE(pc[axis], sc[axis]) << "position axis " << axis;
    if (c.rot[axis])
      EXPECT_EQ(wc[axis], 0) << "rotation axis " << axis;
    else
      EXPECT_NE(wc[axis], 0) << "rotation axis " << axis;
  }
  // Setting a velocity keeps to the free axes.
  body(b).set_velocity({10, 10, 10});
  const Vec3 v = body(b).velocity();
  const float vc[3] = {v.x, v.y, v.z};
  // With PosY locked, {10, 10, 10} reads back as {10, 0, 10}.
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(vc[axis], c.pos[axis] ? 0 : 10) << "velocity axis " << axis;
}

INSTANTIATE_TEST_SUITE_P(
    Axes, AxisLocks,
    ::testing::Values(AxisLockCase{pf::AxisLock::None, {}, {}}, AxisLockCase{pf::AxisLock::PosX, {true, false, false}, {}},
                      AxisLockCase{pf::AxisLock::PosY, {false, true, false}, {}},
                      AxisLockCase{pf::AxisLock::PosZ, {false, false, true}, {}},
                      AxisLockCase{pf::AxisLock::RotZ, {}, {false, false, true}},
                      AxisLockCase{pf::AxisLock::RotX | pf::AxisLock::PosY, {false, true, false}, {true, false, false}},
                      AxisLockCase{pf::AxisLock::Rotation, {}, {true, true, true}},
                      AxisLockCase{pf::AxisLock::All, {true, true, true}, {true, true, true}}));

TEST_F(PhysicsFixture, FrozenAxisHoldsAgainstAHit) {
  // The lock is on x, the direction the shot comes from, so the whole hit works against the frozen
  // axis.
  pf::Object& post = ball("post", {0, 0, kPlaneZ}, {.falls = false, .locked = pf::AxisLock::PosX});
  pf::Object& shot = ball("shot", {-60, 0, kPlaneZ}, {.falls = false});
  body(shot).set_velocity({600, 0, 0});
  step(120);
  EXPECT_EQ(post.position().x, 0);
  EXPECT_LT(body(shot).velocity().x, 0) << "the shot bounces off the post";
}

TEST_F(PhysicsFixture, TeleportMovesAtOnceAndKeepsVelocity) {
  pf::Object& b = ball("ball", {0, 0, kPlaneZ}, {.falls = false});
  body(b).set_velocity({120, -30, 0});
  step(10);
  body(b).teleport({500, 400, kPlaneZ});
  EXPECT_EQ(b.position(), (Vec3{500, 400, kPlaneZ}));
  // The object and its body must agree straight away, before a step has run.
  EXPECT_EQ(body(b).position(), (Vec3{500, 400, kPlaneZ}));
  step();
  // One step onwards from the new place at the old speed, so the jump itself added nothing to the
  // motion.
  expect_near(b.position(), {500 + 120 * kH, 400 - 30 * kH, kPlaneZ}, 1e-3f);
  EXPECT_EQ(body(b).velocity(), (Vec3{120, -30, 0}));

  // Moving the object itself does the same, from the next step on.
  b.set_position({-200, 50, kPlaneZ});
  // The body takes over the object's new place during this step and also moves on by one step of
  // its speed, so the result is the new place plus 120 * kH in x.
  step();
  expect_near(body(b).position(), {-200 + 120 * kH, 50 - 30 * kH, kPlaneZ}, 1e-3f);
}

TEST_F(PhysicsFixture, TeleportedKinematicBodyDoesNotFlingItsNeighbour) {
  physics.set_gravity({0, -280, 0});
  wall("floor", {0, -10, kPlaneZ}, {400, 10, 30});
  pf::Object& resting = ball("resting", {0, kBallRadius, kPlaneZ});
  pf::Object& held = ball("held", {300, 200, kPlaneZ}, {.kinematic = true});
  step(200);
  // Jump beside the resting ball, overlapping it by a pixel.
  body(held).teleport({2 * kBallRadius - 1, kBallRadius, kPlaneZ});
  float fastest = 0;
  for (int i = 0; i < 60; ++i) {
    step();
    // The highest speed is kept, because a jolt could be over again before the last step.
    fastest = std::max(fastest, body(resting).velocity().length());
  }
  EXPECT_LT(fastest, 30) << "a jump is not a motion: it must not hit like one";
  // The held ball is on the right, so the resting one has to give way to the left.
  EXPECT_LT(resting.position().x, -0.5f) << "the overlap is still pushed apart";
}

TEST_F(PhysicsFixture, KinematicBodyFollowsItsMovedObject) {
  ContactJournal journal;
  physics.set_gravity({0, -280, 0});
  pf::Object& bar = make("bar", {0, 0, kPlaneZ});
  bar.add<pf::RigidBody>(pf::BodyDef{.kinematic = true});
  bar.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Box, .half_extents = {40, 5, 30},
                                     .material = {.restitution = 0}});
  bar.add<ContactLog>(journal);
  // Lets the body take its first place at x = 0, so that the move below has to be picked up by a
  // body already in the simulation.
  step();
  bar.set_local_position({200, 0, kPlaneZ});  // as a component sliding the bar would
  // The ball starts above the bar's new place. The bar reaches from 160 to 240 in x there and
  // reached from -40 to 40 before, so a body left behind would let the ball fall past.
  pf::Object& b = ball("ball", {200, 40, kPlaneZ}, {}, {.restitution = 0});
  step(600);
  EXPECT_EQ(body(bar).position(), (Vec3{200, 0, kPlaneZ}));
  // The top of the bar is at its half-height of 5, and the ball's centre rests one radius above
  // that.
  EXPECT_NEAR(b.position().y, 5 + kBallRadius, 0.5f) << "the ball lands on the bar where it now is";
  EXPECT_EQ(journal.count("bar", "ball"), 1);
}

TEST_F(PhysicsFixture, RollingBallTurnsItsObject) {
  physics.set_gravity({0, -280, 0});
  wall("floor", {0, -10, kPlaneZ}, {2000, 10, 30}, 0, {.friction = 0.8f});
  pf::Object& b = ball("ball", {0, kBallRadius, kPlaneZ}, {}, {.friction = 0.8f});
  body(b).set_velocity({100, 0, 0});
  step(60);  // friction brings it to rolling
  // Measured only once the ball is rolling; while it still slides, the turn and the distance do
  // not match.
  const float x0 = b.position().x, r0 = b.rotation_z();
  step(12);
  const float rolled = b.position().x - x0;
  ASSERT_GT(rolled, 1);
  // The angle gets smaller when the ball turns clockwise, so the turn is the old angle minus the
  // new one. It may differ from the rolled distance over the radius by 5 percent.
  EXPECT_NEAR(r0 - b.rotation_z(), rolled / kBallRadius, 0.05f * rolled / kBallRadius)
      << "rolling right turns it clockwise by distance over radius";
}

}  // namespace
}  // namespace physics_test
