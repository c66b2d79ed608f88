// The new-contact contract: one begin per touch, to both objects, in a stable order, and
// handlers that change the world while events are being delivered.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using pf::Vec3;

// The body only makes traffic: the per-touch checks sit in ContactJournal and report through the
// test's own failure state. What is checked here is that the board was busy enough and that the
// totals agree.
TEST_F(PhysicsFixture, BusyBoardKeepsTheContactContract) {
  ContactJournal journal;
  physics.set_gravity({0, -280, 0});
  const pf::Material bouncy{.restitution = 0.6f, .friction = 0.3f};
  // Returns the object so it can wrap any builder call. Every object needs a log on the same
  // journal, because the journal ignores a missing second half when the other object has none.
  auto logged = [&](pf::Object& o) -> pf::Object& {
    o.add<ContactLog>(journal);
    return o;
  };
  logged(wall("floor", {200, -10, kPlaneZ}, {240, 10, 30}, 0, bouncy));
  logged(wall("left", {-30, 300, kPlaneZ}, {10, 320, 30}, 0, bouncy));
  logged(wall("right", {430, 300, kPlaneZ}, {10, 320, 30}, 0, bouncy));
  logged(wall("ceiling", {200, 630, kPlaneZ}, {240, 10, 30}, 0, bouncy));
  logged(wall("ramp", {120, 120, kPlaneZ}, {60, 3, 30}, 0.3f, bouncy));
  // Odd rows shift by 27, about half the column spacing of 55, so a ball falling between two pins
  // meets one in the next row: row 0 has pins at x 20 and 75, row 1 has one at 47.
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 7; ++col)
      logged(pin("pin" + std::to_string(row) + "_" + std::to_string(col),
                 {20.0f + col * 55 + (row % 2) * 27, 250.0f + row * 50, kPlaneZ}, 4, bouncy));
  // Neighbours start in opposite directions at 300, and the upward speed cycles through 0, 200 and
  // 400, so balls meet each other as well as the pins.
  for (int i = 0; i < 6; ++i) {
    pf::Object& b = logged(ball("ball" + std::to_string(i), {40.0f + i * 60, 560, kPlaneZ}, {}, bouncy));
    body(b).set_velocity({(i % 2 ? 1 : -1) * 300.0f, 200.0f * static_cast<float>(i % 3), 0});
  }

  // The journal checks the contract at every step (see ContactJournal).
  for (int i = 0; i < 4000; ++i) {
    if (i % 1000 == 999)  // kick the settled balls back up
      for (int k = 0; k < 6; ++k) body(*scene.find("ball" + std::to_string(k))).set_velocity({150.0f * (k - 3), 700, 0});
    step();
    // The journal's checks are non-fatal, so without this return one broken contact could go on
    // reporting for the rest of the 4000 steps.
    if (HasFailure()) return;
  }
  EXPECT_GT(journal.begins(), 150) << "the board should have produced many contacts";
  // The journal counts a pair once, not once per side, so the two totals can match only while
  // everything on the board is logged.
  EXPECT_EQ(physics.stats().contacts_begun, static_cast<uint64_t>(journal.begins()));
}

struct RestCase {
  float restitution;
  float drop;      // height of the ball's bottom above the floor
  float gravity;   // y
  float roll;      // initial speed along the floor
  bool single;     // lands without bouncing: exactly one begin
};

// Runs a ball until it has settled, then keeps stepping to see that lasting contact is not
// reported as new contact.
class RestingBall : public PhysicsFixture, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingBall, SettledBallBeginsNoMore) {
  const RestCase c = GetParam();
  ContactJournal journal;
  physics.set_gravity({0, c.gravity, 0});
  const pf::Material m{.restitution = c.restitution, .friction = 0.4f};
  // The top of the floor is at y = 0 (centre -10, half height 10), so a resting ball's centre is
  // at kBallRadius. The great width gives the rolling cases room.
  wall("floor", {0, -10, kPlaneZ}, {20000, 10, 30}, 0, m).add<ContactLog>(journal);
  pf::Object& b = ball("ball", {0, kBallRadius + c.drop, kPlaneZ}, {}, m);
  b.add<ContactLog>(journal);
  body(b).set_velocity({c.roll, 0, 0});
  step(2500);
  // Bouncing cases may begin several times while settling, so the count so far is the baseline and
  // the next 3000 steps must add nothing to it.
  const int settle = journal.count("ball", "floor");
  step(3000);
  EXPECT_EQ(journal.count("ball", "floor"), settle) << "a resting ball began again";
  EXPECT_EQ(journal.count("floor", "ball"), journal.count("ball", "floor"));
  EXPECT_GE(settle, 1);
  if (c.single) {
    EXPECT_EQ(settle, 1);
  }
  EXPECT_NEAR(b.position().y, kBallRadius, 0.5f) << "not resting on the floor";
  // The pair must still be touching: this shows that the count stood still because the contact was
  // held, not because the ball had left the floor.
  EXPECT_EQ(physics.stats().touching_pairs, 1);
}

INSTANTIATE_TEST_SUITE_P(Drops, RestingBall,
                         ::testing::Values(RestCase{0.0f, 0, -280, 0, true}, RestCase{0.3f, 0, -110, 0, true},
                                           RestCase{0.0f, 40, -280, 0, true}, RestCase{0.2f, 0, -280, 150, true},
                                           RestCase{0.0f, 0, -110, 400, true}, RestCase{0.7f, 60, -280, 0, false},
                                           RestCase{0.6f, 60, -110, 80, false}));

TEST_F(PhysicsFixture, BeginsComeInCreationOrderEachToBothSides) {
  ContactJournal journal;
  physics.set_gravity({0, -280, 0});
  // Created in an order unlike their places on the floor.
  ball("c", {200, kBallRadius + 2, kPlaneZ}).add<ContactLog>(journal);
  wall("floor", {100, -10, kPlaneZ}, {300, 10, 30}).add<ContactLog>(journal);
  ball("a", {0, kBallRadius + 2, kPlaneZ}).add<ContactLog>(journal);
  ball("b", {100, kBallRadius + 2, kPlaneZ}).add<ContactLog>(journal);
  // All three balls start 2 above the floor with the same fall, so their contacts arise in one
  // step and only the ordering rule can separate them.
  step(120);
  std::vector<std::string> order;
  for (const ContactEvent& e : journal.events) order.push_back(e.self + ">" + e.other);
  // Within a pair the object created first hears first, and pairs follow creation order too: c was
  // made before the floor and so hears before it, while a and b were made after the floor and hear
  // second.
  EXPECT_EQ(order, (std::vector<std::string>{"c>floor", "floor>c", "floor>a", "a>floor", "floor>b", "b>floor"}));
  ASSERT_EQ(journal.events.size(), 6u);
  EXPECT_EQ(journal.events.front().step, journal.events.back().step) << "all three land together";
}

TEST(PhysicsRun, SameInputsGiveTheSameRun) {
  // Each call builds its own engine, world, scene and journal, so nothing can carry over from the
  // first run to the second.
  auto run = [](std::vector<float>& out, std::vector<std::string>& events) {
    pf::Engine engine;
    pf::PhysicsWorld physics;
    pf::Scene scene{engine};
    engine.scene = &scene;
    engine.physics = &physics;
    physics.set_gravity({0, -280, 0});
    // Declared after the scene, so it is destroyed first: its destructor may still look at objects
    // through their refs.
    ContactJournal journal;
    auto add = [&](const std::string& name, Vec3 p, pf::ShapeDef d, bool dynamic) {
      pf::Object& o = *scene.create(name).get();
      o.set_local_position(p);
      if (dynamic) o.add<pf::RigidBody>();
      o.add<pf::Collider>(d);
      o.add<ContactLog>(journal);
      return &o;
    };
    const pf::Material m{.restitution = 0.5f};
    add("floor", {150, -10, 4}, {.kind = pf::ShapeKind::Box, .half_extents = {300, 10, 30}, .material = m}, false);
    for (int i = 0; i < 12; ++i)
      add("pin" + std::to_string(i), {20.0f + 27 * i, 80.0f + 13 * (i % 3), 4},
          {.kind = pf::ShapeKind::Cylinder, .radius = 4, .material = m}, false);
    std::vector<pf::Object*> balls;
    for (int i = 0; i < 8; ++i)
      balls.push_back(add("ball" + std::to_string(i), {10.0f + 31 * i, 300.0f + 7 * i, 4},
                          {.kind = pf::ShapeKind::Sphere, .radius = 11, .material = m}, true));
    // Sideways speeds cycle through -90, 0 and 90, which sends some neighbours at each other: ball
    // 2 starts at x = 72 going right, ball 3 at x = 103 going left.
    for (size_t i = 0; i < balls.size(); ++i)
      balls[i]->get<pf::RigidBody>()->set_velocity({90.0f * static_cast<float>(i % 3) - 90, 0, 0});
    // The same four calls in the same order as PhysicsFixture::step, which a plain TEST does not
    // have.
    for (int s = 0; s < 3000; ++s) {
      scene.run_start_hooks();
      scene.run_fixed_step(pf::PhysicsWorld::kStepSeconds);
      physics.step();
      scene.flush_destroyed();
    }
    for (pf::Object* b : balls) {
      out.push_back(b->position().x);
      out.push_back(b->position().y);
      out.push_back(b->position().z);
      out.push_back(b->rotation_z());
    }
    // The step number is part of the text, so a contact that comes one step late makes the runs
    // differ even if the order is the same.
    for (const ContactEvent& e : journal.events)
      events.push_back(std::to_string(e.step) + e.self + ">" + e.other);
  };
  std::vector<float> first, second;
  std::vector<std::string> first_events, second_events;
  run(first, first_events);
  run(second, second_events);
  EXPECT_EQ(first, second);  // bit for bit
  EXPECT_EQ(first_events, second_events);
  // Two runs without contacts would also compare equal; this makes sure there was something to
  // compare.
  EXPECT_GT(first_events.size(), 20u);
}

// A handler that reshapes the world on its first contact.
class Meddler : public pf::Component {
 public:
  enum class Act { Freeze, HideOther, DestroyOther, DestroySelf, Spawn, SwitchKinematicAndTeleport };
  Meddler(Act act, int& calls) : act_(act), calls_(calls) {}
  void on_contact_begin(pf::Object& other) override {
    // Counted before the early return, so a repeated begin shows up in the test even though the
    // act itself is done only once.
    ++calls_;
    if (done_) return;
    done_ = true;
    pf::RigidBody* rb = object().get<pf::RigidBody>();
    switch (act_) {
      case Act::Freeze:
        rb->lock_axes(pf::AxisLock::All);
        rb->set_velocity({0, 0, 0});
        break;
      case Act::HideOther: other.set_shown(false); break;
      case Act::DestroyOther: other.scene().destroy(other); break;
      // This only marks the object, which is removed by flush_destroyed at the end of the step, so
      // the handler can still return through its own component.
      case Act::DestroySelf: object().scene().destroy(object()); break;
      case Act::Spawn: {
        // The new ball appears 60 to the side, clear of this one (two radii make 22). It carries
        // no ContactLog, so the journal does not expect to hear from it when it lands.
        pf::Object& o = *object().scene().create("spawned").get();
        o.set_local_position(object().position() + Vec3{60, 0, 0});
        o.add<pf::RigidBody>();
        o.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Sphere, .radius = 11});
        break;
      }
      case Act::SwitchKinematicAndTeleport:
        rb->set_kinematic(true);
        rb->teleport(object().position() + Vec3{0, 300, 0});
        break;
    }
  }

 private:
  Act act_;
  int& calls_;  // outlives the component, which may destroy itself
  bool done_ = false;
};

struct MeddleCase {
  Meddler::Act act;
  bool ball_hears;    // the ball's later component still gets the contact
  bool floor_hears;   // the floor's listener gets it
  bool ball_stays;    // the ball is still on the floor afterwards
};

class HandlersChangeTheWorld : public PhysicsFixture, public ::testing::WithParamInterface<MeddleCase> {};

TEST_P(HandlersChangeTheWorld, DispatchSurvivesAndLaterStepsAgree) {
  const MeddleCase c = GetParam();
  ContactJournal journal;
  physics.set_gravity({0, -280, 0});
  // The ball is created first, so its handlers run before the floor's.
  // A teleport in the handler moves the ball away from where its contact was found.
  journal.handlers_move_objects = c.act == Meddler::Act::SwitchKinematicAndTeleport;
  pf::Object& b = ball("ball", {0, kBallRadius + 5, kPlaneZ});
  int calls = 0;
  // Added before the ContactLog, so the act comes first and ball_hears tells whether delivery goes
  // on to the ball's next component.
  b.add<Meddler>(c.act, calls);
  b.add<ContactLog>(journal);
  // Refs are kept because an act may destroy either object; alive() can be asked afterwards, while
  // the plain references may be used only in cases where the object survives.
  const pf::ObjectRef ball_ref = b.ref();
  pf::Object& floor = wall("floor", {0, -10, kPlaneZ}, {400, 10, 30});
  floor.add<ContactLog>(journal);
  const pf::ObjectRef floor_ref = floor.ref();
  step(200);
  EXPECT_EQ(calls, 1) << "no second begin from the handler's changes";
  EXPECT_EQ(journal.count("ball", "floor"), c.ball_hears ? 1 : 0);
  EXPECT_EQ(journal.count("floor", "ball"), c.floor_hears ? 1 : 0);
  if (c.ball_stays) {
    ASSERT_TRUE(ball_ref.alive());
    EXPECT_NEAR(ball_ref->position().y, kBallRadius, 6);
  }
  switch (c.act) {
    case Meddler::Act::Freeze:
      // Gravity has pulled on the ball in every step since the act, so a zero velocity shows that
      // the locked axes hold.
      EXPECT_EQ(body(b).velocity(), (Vec3{0, 0, 0}));
      break;
    case Meddler::Act::HideOther:
      // The floor is gone from the world: the ball falls.
      EXPECT_LT(b.position().y, -30);
      // The floor was the only collider without a body, so hiding it must leave none.
      EXPECT_EQ(physics.stats().static_colliders, 0);
      break;
    case Meddler::Act::DestroyOther:
      EXPECT_FALSE(floor_ref.alive());
      EXPECT_LT(b.position().y, -30);
      break;
    case Meddler::Act::DestroySelf:
      EXPECT_FALSE(ball_ref.alive());
      EXPECT_EQ(physics.stats().bodies, 0);
      break;
    case Meddler::Act::Spawn: {
      pf::Object* spawned = scene.find("spawned");
      ASSERT_NE(spawned, nullptr);
      EXPECT_NEAR(spawned->position().y, kBallRadius, 1) << "the new ball lands on the floor too";
      EXPECT_EQ(physics.stats().bodies, 2);
      break;
    }
    case Meddler::Act::SwitchKinematicAndTeleport:
      EXPECT_TRUE(body(b).kinematic());
      // The jump starts from wherever the contact was found, between resting height 11 and the
      // starting height 16, hence the tolerance of 6 around 311.
      EXPECT_NEAR(b.position().y, kBallRadius + 300, 6) << "kinematic after the jump: it stays up";
      // The teleport must have moved the body and the scene object alike.
      EXPECT_EQ(body(b).position().y, b.position().y);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Acts, HandlersChangeTheWorld,
                         ::testing::Values(MeddleCase{Meddler::Act::Freeze, true, true, true},
                                           MeddleCase{Meddler::Act::HideOther, true, false, false},
                                           MeddleCase{Meddler::Act::DestroyOther, true, false, false},
                                           // Marked objects are out of play for the rest of the frame.
                                           MeddleCase{Meddler::Act::DestroySelf, false, true, false},
                                           MeddleCase{Meddler::Act::Spawn, true, true, true},
                                           MeddleCase{Meddler::Act::SwitchKinematicAndTeleport, true, true, false}));

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Records the ball's velocity as its handler sees it at each new contact.
struct VelocityAtContact : pf::Component {
  std::vector<pf::Vec3> seen;
  void on_contact_begin(pf::Object&) override { seen.push_back(object().get<pf::RigidBody>()->velocity()); }
};

// A fast ball that starts a step just short of a wall: the contact must reach the handlers
// only once the solver has answered it, with the velocity after the bounce, wherever in a
// step the ball meets the wall.
TEST_F(PhysicsFixture, HandlersSeeTheVelocityAfterTheBounceWhereverTheHitFallsInAStep) {
  physics.set_gravity({0, 0, 0});
  // start_x is the ball's left edge and the wall's face is at 63.5, so the gaps run from 33.5 to
  // 39.5. Combined with three speeds, they put the hit at different points of a step.
  for (const float start_x : {100.99f, 100.5f, 101.3f, 103.0f, 97.0f}) {
    for (const float speed : {300.0f, 1044.0f, 1500.0f}) {
      PhysicsFixture* f = this;
      pf::Object& w = f->wall("wall", {53.5f, 300, kPlaneZ}, {10, 200, 30}, 0,
                              {.restitution = 0.5f, .friction = 0});
      pf::Object& b = f->ball("ball", {start_x + kBallRadius, 300, kPlaneZ}, {.locked = pf::AxisLock::PosZ},
                              {.restitution = 0.5f, .friction = 0});
      auto& probe = b.add<VelocityAtContact>();
      body(b).set_velocity({-speed, 0, 0});
      // Long enough for the slowest case, which needs about 0.13 s to cover 39.5 at speed 300, and
      // for the ball to move off again.
      step(60);
      // Fatal, because the next check reads seen[0]. A second entry would mean that the bounce was
      // reported twice.
      ASSERT_EQ(probe.seen.size(), 1u) << "start " << start_x << " speed " << speed;
      // The ball flies towards negative x, so a handler called before the solver had answered
      // would still see -speed.
      EXPECT_GT(probe.seen[0].x, 0) << "start " << start_x << " speed " << speed;
      scene.destroy(w);
      scene.destroy(b);
      // Lets the step's end remove both objects, so the next pass starts with an empty scene and
      // can use the same names.
      step(1);
    }
  }
}

}  // namespace
}  // namespace physics_test
