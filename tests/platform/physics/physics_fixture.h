#pragma once
// A scene with a physics world, stepped the way the frame loop steps it, and builders for
// the shapes the board is made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"

namespace physics_test {

constexpr float kBallRadius = 11;
constexpr float kPlaneZ = 4;

struct PhysicsFixture : ::testing::Test {
  pf::Engine engine;
  pf::PhysicsWorld physics;
  pf::Scene scene{engine};

  PhysicsFixture() {
    engine.scene = &scene;
    engine.physics = &physics;
  }

  // One fixed step of the frame: components' forces, the world, then end-of-frame removal.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      scene.run_start_hooks();
      scene.run_fixed_step(pf::PhysicsWorld::kStepSeconds);
      physics.step();
      scene.flush_destroyed();
    }
  }

  pf::Object& make(const std::string& name, pf::Vec3 position, pf::Object* parent = nullptr) {
    pf::Object& o = *scene.create(name, parent).get();
    o.set_local_position(position);
    return o;
  }

  pf::Object& ball(const std::string& name, pf::Vec3 position, pf::BodyDef body = {},
                   pf::Material material = {}, float radius = kBallRadius) {
    pf::Object& o = make(name, position);
    o.add<pf::RigidBody>(body);
    o.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Sphere, .radius = radius, .material = material});
    return o;
  }

  pf::Object& pin(const std::string& name, pf::Vec3 position, float radius = 4, pf::Material material = {}) {
    pf::Object& o = make(name, position);
    o.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Cylinder, .radius = radius, .half_depth = 20,
                                     .material = material});
    return o;
  }

  pf::Object& wall(const std::string& name, pf::Vec3 centre, pf::Vec3 half_extents, float rotation_z = 0,
                   pf::Material material = {}) {
    pf::Object& o = make(name, centre);
    o.add<pf::Collider>(pf::ShapeDef{.kind = pf::ShapeKind::Box, .half_extents = half_extents,
                                     .rotation_z = rotation_z, .material = material});
    return o;
  }

  static pf::RigidBody& body(pf::Object& o) { return *o.get<pf::RigidBody>(); }
};

inline float dot2(pf::Vec3 a, pf::Vec3 b) { return a.x * b.x + a.y * b.y; }

// Gap between the surface of a ball and the (first) collider of another object, worked out
// from the shapes alone. Cylinders and boxes are taken as deep enough in z.
inline float surface_gap(const pf::Object& ball, const pf::Object& other) {
  const float r = ball.get<pf::Collider>()->shape().radius;
  const pf::ShapeDef& d = other.get<pf::Collider>()->shape();
  const pf::Vec3 rel = ball.position() - (other.position() + d.offset);
  switch (d.kind) {
    case pf::ShapeKind::Sphere:
      return rel.length() - r - d.radius;
    case pf::ShapeKind::Cylinder:
      return std::sqrt(rel.x * rel.x + rel.y * rel.y) - r - d.radius;
    case pf::ShapeKind::Box: {
      const float c = std::cos(-d.rotation_z), s = std::sin(-d.rotation_z);
      const float lx = c * rel.x - s * rel.y, ly = s * rel.x + c * rel.y;
      const float dx = std::max(std::abs(lx) - d.half_extents.x, 0.0f);
      const float dy = std::max(std::abs(ly) - d.half_extents.y, 0.0f);
      return std::sqrt(dx * dx + dy * dy) - r;
    }
  }
  return 0;
}

// Every new contact any logged object receives, in arrival order, checked against the
// contract as it arrives, so every test that logs contacts checks it too:
// - a begin reaches both objects back to back in the same step, unless the other one left
//   play meanwhile (destroyed, hidden) or is not logged here;
// - a pair begins again only after it was seen apart (or out of play);
// - a begin comes with the shapes close: found at the start of the step, the ball has moved
//   one step since.
// Distances are known for pairs with a ball (a sphere on a body); other pairs are checked
// for the first rule only.
struct ContactEvent {
  uint64_t step;
  std::string self, other;
};

class ContactLog;

class ContactJournal {
 public:
  std::vector<ContactEvent> events;
  // A handler of the test moves objects while contacts are delivered (a teleport): the
  // distance at delivery then says nothing about where the contact was found.
  bool handlers_move_objects = false;

  ContactJournal() = default;
  ContactJournal(const ContactJournal&) = delete;
  ContactJournal& operator=(const ContactJournal&) = delete;
  ~ContactJournal() { close_open_half(); }

  int count(const std::string& self, const std::string& other) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
      return e.self == self && e.other == other;
    }));
  }
  // Pairs that began (each counted once, not once per side).
  int begins() const { return begins_; }

  inline void record(pf::Object& self, pf::Object& other, uint64_t step);
  // Once a step, from any logged object, before the world steps again.
  inline void tick(uint64_t step);
  // A logged object leaves play: its pairs may begin again once it is back.
  void left_play(const pf::Object& o) {
    std::erase_if(touching_, [&](const Touch& t) { return t.a == o.ref() || t.b == o.ref(); });
  }

 private:
  struct Half {
    pf::ObjectRef self, other;
    uint64_t step;
  };
  struct Touch {
    pf::ObjectRef a, b;
  };
  // Kept well under the world's touch distance, so any real parting counts.
  static constexpr float kApart = 0.3f;
  // Two spheres keep no contact point across a gap, so for two balls any gap is a parting.
  static constexpr float kBallsApart = 0.0f;

  inline bool logs(const pf::Object& o) const;
  static bool in_play(const pf::ObjectRef& r) { return r.alive() && !r->destroy_pending() && r->shown(); }
  // Surface gap of a pair with a ball in it; negative infinity when it cannot be known.
  static float gap(const pf::Object& a, const pf::Object& b);
  static bool is_ball(const pf::Object& o) {
    const pf::Collider* c = o.get<pf::Collider>();
    return o.get<pf::RigidBody>() && c && c->shape().kind == pf::ShapeKind::Sphere;
  }
  static bool two_balls(const pf::Object& a, const pf::Object& b) { return is_ball(a) && is_ball(b); }
  static float speed(const pf::Object& o) {
    const pf::RigidBody* rb = o.get<pf::RigidBody>();
    return rb ? rb->velocity().length() : 0.0f;
  }
  bool touching(const pf::ObjectRef& a, const pf::ObjectRef& b) const {
    return std::any_of(touching_.begin(), touching_.end(), [&](const Touch& t) {
      return (t.a == a && t.b == b) || (t.a == b && t.b == a);
    });
  }
  void close_open_half() {
    if (!open_) return;
    const Half h = *open_;
    open_.reset();
    if (h.other.alive() && logs(*h.other) && in_play(h.other))
      ADD_FAILURE() << "a begin reached only one of its two objects at step " << h.step << ": "
                    << (h.self.alive() ? h.self->name() : "?") << " heard " << h.other->name()
                    << ", not the other way round";
  }

  std::optional<Half> open_;
  std::vector<Touch> touching_;
  uint64_t ticked_ = 0;
  int begins_ = 0;
};

class ContactLog : public pf::Component {
 public:
  explicit ContactLog(ContactJournal& journal) : journal_(journal) {}
  void on_contact_begin(pf::Object& other) override {
    journal_.record(object(), other, engine().physics->stats().steps);
  }
  void on_fixed_step(float) override { journal_.tick(engine().physics->stats().steps); }
  void on_shown_changed(bool shown) override {
    if (!shown) journal_.left_play(object());
  }
  const ContactJournal& journal() const { return journal_; }

 private:
  ContactJournal& journal_;
};

bool ContactJournal::logs(const pf::Object& o) const {
  const ContactLog* log = o.get<ContactLog>();
  return log && &log->journal() == this;
}

inline float ContactJournal::gap(const pf::Object& a, const pf::Object& b) {
  if (!a.get<pf::Collider>() || !b.get<pf::Collider>()) return -INFINITY;
  if (is_ball(a)) return surface_gap(a, b);
  if (is_ball(b)) return surface_gap(b, a);
  return -INFINITY;
}

void ContactJournal::record(pf::Object& self, pf::Object& other, uint64_t step) {
  events.push_back({step, self.name(), other.name()});
  if (open_ && open_->self == other.ref() && open_->other == self.ref() && open_->step == step) {
    open_.reset();  // the second half of a begin
    return;
  }
  close_open_half();
  open_ = Half{self.ref(), other.ref(), step};
  ++begins_;
  EXPECT_FALSE(touching(self.ref(), other.ref()))
      << self.name() << " and " << other.name() << " began again at step " << step << " without separating";
  const float g = gap(self, other);
  if (g != -INFINITY) {
    touching_.push_back({self.ref(), other.ref()});
    if (!handlers_move_objects) {
      const float moved = std::max(speed(self), speed(other)) * pf::PhysicsWorld::kStepSeconds;
      EXPECT_LT(g, 0.6f + 1.5f * moved) << self.name() << " and " << other.name() << " began at step " << step
                                        << " while " << g << " apart";
    }
  }
}

void ContactJournal::tick(uint64_t step) {
  if (step == ticked_) return;
  ticked_ = step;
  close_open_half();
  // Pairs seen clearly apart, or out of play, may begin again.
  std::erase_if(touching_, [](const Touch& t) {
    if (!in_play(t.a) || !in_play(t.b)) return true;
    return gap(*t.a, *t.b) > (two_balls(*t.a, *t.b) ? kBallsApart : kApart);
  });
}

}  // namespace physics_test
