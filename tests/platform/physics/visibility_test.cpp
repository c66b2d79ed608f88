// Hidden and shown objects, destruction, and components that outlive or lack the world.
#include <memory>

#include "platform/core/log.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using pf::Vec3;

TEST_F(PhysicsFixture, HiddenFloorLetsTheBallThroughAndShownAgainCatchesIt) {
  ContactJournal journal;
  physics.set_gravity({0, -280, 0});
  const pf::Material dead{.restitution = 0};
  // The floor's centre is at y -10 with a half height of 10, so its top is y 0 and a resting
  // ball's centre is at kBallRadius.
  pf::Object& floor = wall("floor", {0, -10, kPlaneZ}, {400, 10, 30}, 0, dead);
  floor.add<ContactLog>(journal);
  pf::Object& b = ball("ball", {0, 40, kPlaneZ}, {}, dead);
  b.add<ContactLog>(journal);
  step(300);
  ASSERT_EQ(journal.count("ball", "floor"), 1);
  ASSERT_NEAR(b.position().y, kBallRadius, 0.5f);

  floor.set_shown(false);
  EXPECT_EQ(physics.stats().static_colliders, 0);
  step(150);
  EXPECT_LT(b.position().y, -20) << "a hidden floor holds nothing up";
  EXPECT_EQ(physics.stats().touching_pairs, 0);

  // The ball is below the floor by now. Lift it and clear its falling speed before the floor
  // returns, or it would come back underneath.
  body(b).teleport({0, 40, kPlaneZ});
  body(b).set_velocity({});
  floor.set_shown(true);
  EXPECT_EQ(physics.stats().static_colliders, 1);
  step(300);
  EXPECT_NEAR(b.position().y, kBallRadius, 0.5f);
  // The journal is not cleared in between, so this is the first landing plus one.
  EXPECT_EQ(journal.count("ball", "floor"), 2) << "coming back is a new contact";
  EXPECT_EQ(journal.count("floor", "ball"), 2);

  // Even when it is hidden and shown between two steps.
  floor.set_shown(false);
  // No step runs while the floor is hidden, yet the resting ball must get a third contact, so
  // hiding by itself has to end the old one.
  floor.set_shown(true);
  step(10);
  EXPECT_EQ(journal.count("ball", "floor"), 3);
  EXPECT_NEAR(b.position().y, kBallRadius, 0.5f);
}

TEST_F(PhysicsFixture, HidingAParentTakesItsChildCollidersOut) {
  physics.set_gravity({0, -280, 0});
  pf::Object& cups = make("cups", {0, 0, 0});
  for (int i = 0; i < 3; ++i) {
    // Centres at x 0, 60 and 120 with a half width of 25 leave gaps of 10; the ball at x 60 stands
    // over the middle cup.
    pf::Object& cup = make("cup" + std::to_string(i), {60.0f * i, 0, kPlaneZ}, &cups);
    cup.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Box, .half_extents = {25, 5, 30}});
  }
  pf::Object& b = ball("ball", {60, 5 + kBallRadius, kPlaneZ});
  EXPECT_EQ(physics.stats().static_colliders, 3);
  step(100);
  EXPECT_NEAR(b.position().y, 5 + kBallRadius, 0.5f);
  // Only the parent is hidden, with no call on the children, and their three colliders must still
  // leave the world.
  cups.set_shown(false);
  EXPECT_EQ(physics.stats().static_colliders, 0);
  step(150);
  EXPECT_LT(b.position().y, -10);
  // Moved while hidden: shown again where the parent now is.
  cups.set_local_position({0, -200, 0});
  // The cup tops are now at -200 + 5 = -195, and the falling ball must still be above that when
  // they return.
  cups.set_shown(true);
  EXPECT_EQ(physics.stats().static_colliders, 3);
  step(400);
  EXPECT_NEAR(b.position().y, -200 + 5 + kBallRadius, 0.5f);
}

TEST_F(PhysicsFixture, HiddenBallNeitherMovesNorCollidesUntilShown) {
  ContactJournal journal;
  pf::Object& hidden = ball("hidden", {0, 0, kPlaneZ}, {.falls = false});
  hidden.add<ContactLog>(journal);
  // Set before hiding: the speed has to survive the time out of the world and move the ball again
  // afterwards.
  body(hidden).set_velocity({0, 50, 0});
  pf::Object& shot = ball("shot", {-100, 0, kPlaneZ}, {.falls = false});
  shot.add<ContactLog>(journal);
  body(shot).set_velocity({400, 0, 0});
  hidden.set_shown(false);
  EXPECT_EQ(physics.stats().bodies, 1);
  step(120);
  // Exact equality, because a hidden body must not be moved at all; a tolerance would let a small
  // drift pass.
  EXPECT_EQ(hidden.position(), (Vec3{0, 0, kPlaneZ}));
  EXPECT_GT(shot.position().x, 50) << "the shot passes where the hidden ball is";
  EXPECT_TRUE(journal.events.empty());

  hidden.set_shown(true);
  EXPECT_EQ(physics.stats().bodies, 2);
  step(24);
  EXPECT_NEAR(hidden.position().y, 50 * 24 * pf::PhysicsWorld::kStepSeconds, 0.01f) << "it carries on";
  // Put the shot 60 to the right of the ball and send it left, so that this time they must meet.
  body(shot).teleport({hidden.position().x + 60, hidden.position().y, kPlaneZ});
  body(shot).set_velocity({-400, 0, 0});
  step(60);
  EXPECT_EQ(journal.count("shot", "hidden"), 1);
}

TEST_F(PhysicsFixture, StaticColliderTakesItsObjectsPlaceEvenWhenMovedLater) {
  physics.set_gravity({0, -280, 0});
  // Built the other way round: collider first, position after.
  pf::Object& shelf = *scene.create("shelf").get();
  // The collider is made before the shelf is given its position; landing at 100 + 5 + kBallRadius
  // proves that it followed the later move.
  shelf.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Box, .half_extents = {50, 5, 30}});
  shelf.set_local_position({300, 100, kPlaneZ});
  pf::Object& b = ball("ball", {300, 140, kPlaneZ}, {}, {.restitution = 0});
  step(240);
  EXPECT_NEAR(b.position().y, 105 + kBallRadius, 0.5f);
}

TEST_F(PhysicsFixture, CollidersAddedBeforeTheBodyJoinIt) {
  physics.set_gravity({0, -280, 0});
  pf::Object& o = make("late", {0, 100, kPlaneZ});
  o.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Sphere, .radius = kBallRadius});
  EXPECT_EQ(physics.stats().static_colliders, 1);
  // Without a body on the object the collider stood as a static one. Adding the body must take it
  // over and leave no static copy behind.
  o.add<pf::RigidBody>();
  EXPECT_EQ(physics.stats().static_colliders, 0);
  EXPECT_EQ(physics.stats().bodies, 1);
  wall("floor", {0, -10, kPlaneZ}, {400, 10, 30});
  step(400);
  EXPECT_NEAR(o.position().y, kBallRadius, 0.5f) << "it falls and lands as one body";
}

TEST_F(PhysicsFixture, BodyWithSeveralCollidersActsAsOne) {
  physics.set_gravity({0, -280, 0});
  wall("floor", {0, -10, kPlaneZ}, {400, 10, 30}, 0, {.restitution = 0});
  pf::Object& dumbbell = make("dumbbell", {0, 60, kPlaneZ});
  // Rotation is locked so that the two spheres stay level and the centre comes to rest at their
  // radius, 8.
  dumbbell.add<pf::RigidBody>(pf::BodyDef{.locked = pf::AxisLock::Rotation});
  for (float dx : {-30.0f, 30.0f})
    dumbbell.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Sphere, .radius = 8, .offset = {dx, 0, 0},
                                            .material = {.restitution = 0}});
  step(400);
  EXPECT_NEAR(dumbbell.position().y, 8, 0.5f);
  EXPECT_NEAR(dumbbell.position().x, 0, 0.5f);
  EXPECT_EQ(physics.stats().touching_pairs, 1) << "two touching colliders, one object pair";
}

TEST_F(PhysicsFixture, DestroyingTouchingObjectsIsSafe) {
  ContactJournal journal;
  physics.set_gravity({0, -280, 0});
  pf::Object& floor = wall("floor", {0, -10, kPlaneZ}, {400, 10, 30});
  floor.add<ContactLog>(journal);
  pf::Object& a = ball("a", {0, kBallRadius, kPlaneZ});
  pf::Object& b = ball("b", {100, kBallRadius, kPlaneZ});
  b.add<ContactLog>(journal);
  step(60);
  ASSERT_EQ(physics.stats().touching_pairs, 2);

  // Do not use a after the next step: the object is gone once the destroy is carried out.
  scene.destroy(a);
  step(2);  // removed at the end of the first
  EXPECT_EQ(physics.stats().bodies, 1);
  EXPECT_EQ(physics.stats().touching_pairs, 1);

  scene.destroy(floor);
  step(240);
  EXPECT_EQ(physics.stats().static_colliders, 0);
  EXPECT_LT(b.position().y, 0) << "the floor is gone";

  // A new object in the freed slot is a new partner, not the old one.
  pf::Object& new_floor = wall("floor2", {100, -300, kPlaneZ}, {400, 10, 30});
  new_floor.add<ContactLog>(journal);
  // b has been falling since the first floor went and needs this time to reach the new top at
  // -290.
  step(240);
  EXPECT_EQ(journal.count("b", "floor2"), 1);
  EXPECT_EQ(journal.count("floor2", "b"), 1);
}

TEST(PhysicsLifetime, WorldGoingFirstLeavesComponentsHarmless) {
  pf::Engine engine;
  auto physics = std::make_unique<pf::PhysicsWorld>();
  // Locals die in reverse order, so the scene would normally go before the world; the reset below
  // turns that round.
  pf::Scene scene{engine};
  engine.scene = &scene;
  engine.physics = physics.get();
  pf::Object& floor = *scene.create("floor").get();
  floor.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Box});
  pf::Object& b = *scene.create("ball").get();
  auto& rb = b.add<pf::RigidBody>();
  b.add<pf::Collider>(pf::ShapeDef{});
  physics->step();
  physics.reset();
  // engine.physics is a raw pointer, and left as it was it would dangle.
  engine.physics = nullptr;
  // The components still answer, and the scene's teardown finds nothing to undo.
  rb.set_velocity({1, 2, 3});
  rb.set_kinematic(true);
  rb.teleport({5, 5, 5});
  b.set_shown(false);
  b.set_shown(true);
  EXPECT_EQ(rb.position(), (Vec3{5, 5, 5}));
  scene.destroy(b);
  scene.flush_destroyed();
}

TEST(PhysicsLifetime, WithoutAWorldComponentsLogAndStayInert) {
  pf::LogCapture log;
  // The warning is expected, so it is kept off stderr while the capture still sees it; the switch
  // is put back at the end.
  pf::set_log_to_stderr(false);
  pf::Engine engine;
  pf::Scene scene{engine};
  engine.scene = &scene;
  pf::Object& b = *scene.create("lonely").get();
  auto& rb = b.add<pf::RigidBody>();
  b.add<pf::Collider>(pf::ShapeDef{});
  rb.set_velocity({1, 0, 0});
  EXPECT_EQ(rb.velocity(), (Vec3{1, 0, 0}));
  EXPECT_TRUE(log.contains_substring("lonely"));
  pf::set_log_to_stderr(true);
}

}  // namespace
}  // namespace physics_test
