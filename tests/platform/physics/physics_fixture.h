#pragma once
// A scene with a physics world, stepped the way the frame loop steps it, and builders for
// the shapes the board is made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Every new contact any logged object receives, in arrival order.
struct ContactEvent {
  uint64_t step;
  std::string self, other;
};
struct ContactJournal {
  std::vector<ContactEvent> events;
  int count(const std::string& self, const std::string& other) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
      return e.self == self && e.other == other;
    }));
  }
};

class ContactLog : public pf::Component {
 public:
  explicit ContactLog(ContactJournal& journal) : journal_(journal) {}
  void on_contact_begin(pf::Object& other) override {
    journal_.events.push_back({engine().physics->stats().steps, object().name(), other.name()});
  }

 private:
  ContactJournal& journal_;
};

}  // namespace physics_test
