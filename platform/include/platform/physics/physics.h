#pragma once
// Rigid-body physics on Bullet, in the board's units (canvas pixels, y up, board at z = 4).
//
// A Collider gives its object a shape. A collider on an object that also has a RigidBody
// belongs to that body; any other collider is static. Contacts are reported once per new
// touch, after the step, to the components of both objects (Component::on_contact_begin).
// Hidden objects leave the world until shown again; destroyed ones leave it for good.
// Kinematic bodies meet dynamic bodies only: never static colliders, never each other.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/scene/component.h"

namespace pf {

class Object;
struct PhysicsAccess;

// Axes of a body held fixed, as a bit mask (uint8_t): a locked axis keeps its position or
// rotation exactly.
struct AxisLock {
  enum : uint8_t {
    None = 0,
    PosX = 1 << 0,
    PosY = 1 << 1,
    PosZ = 1 << 2,
    RotX = 1 << 3,
    RotY = 1 << 4,
    RotZ = 1 << 5,
    Position = PosX | PosY | PosZ,
    Rotation = RotX | RotY | RotZ,
    All = Position | Rotation,
  };
};

// Where two materials touch, restitution and friction are the means of the two. A body takes
// the material of its first collider.
struct Material {
  float restitution = 0.3f;
  float friction = 0.3f;
  float rolling_friction = 0.0f;
};

enum class ShapeKind { Sphere, Box, Cylinder };

struct ShapeDef {
  ShapeKind kind = ShapeKind::Sphere;
  float radius = 10;           // sphere, cylinder
  Vec3 half_extents{10, 10, 10};  // box
  float half_depth = 20;       // cylinder: half its length along z
  float rotation_z = 0;        // rotation about z in radians (boxes)
  Vec3 offset{};               // from the object's position (not rotated with it)
  Material material{};
};

class Collider final : public Component {
 public:
  explicit Collider(ShapeDef def);
  ~Collider() override;
  const ShapeDef& shape() const { return def_; }

  void on_created() override;
  void on_shown_changed(bool shown) override;
  void on_destroyed() override;

  struct Impl;

 private:
  friend struct PhysicsAccess;  // the physics module's own code, nothing outside it
  Impl* impl() const { return impl_.get(); }
  ShapeDef def_;
  std::unique_ptr<Impl> impl_;
};

struct BodyDef {
  float mass = 1;  // positive
  // Share of the speed lost per second, 0 to 1.
  float linear_damping = 0;
  float angular_damping = 0;
  bool kinematic = false;
  bool falls = true;
  uint8_t locked = AxisLock::None;
};

// A dynamic or kinematic body for the colliders of its object (colliders added before the
// body join it too). The body's position is its object's: after each step it is written to
// the object (with the rotation about z), and an object moved by the game since the last
// step takes its body along, as teleport() does. A kinematic body moves only that way; it
// has no velocity.
class RigidBody final : public Component {
 public:
  explicit RigidBody(BodyDef def = {});
  ~RigidBody() override;

  float mass() const;
  void set_mass(float mass);
  Vec3 velocity() const;
  // Ignored while kinematic; components along locked axes are dropped.
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;
  void set_angular_velocity(Vec3 w);
  // A force applied over the next step only.
  void push(Vec3 force);
  bool kinematic() const;
  // Switching to kinematic stops the body; switching back gives it its mass again, at rest.
  void set_kinematic(bool kinematic);
  // Whether the world's gravity acts on this body; follows later gravity changes.
  bool falls() const;
  void set_falls(bool on);
  // Locked axes (AxisLock bits) keep their position or rotation exactly.
  uint8_t locked_axes() const;
  void lock_axes(uint8_t locked);
  // Moves the body (and its object) at once, keeping its velocity.
  void teleport(Vec3 position);
  Vec3 position() const;

  void on_created() override;
  void on_shown_changed(bool shown) override;
  void on_destroyed() override;

  struct Impl;

 private:
  friend struct PhysicsAccess;
  Impl* impl() const { return impl_.get(); }
  std::unique_ptr<Impl> impl_;
};

struct PhysicsStats {
  uint64_t steps = 0;
  uint64_t contacts_begun = 0;  // new contacts found, all steps
  int bodies = 0;               // bodies in the world now (hidden ones are out)
  int static_colliders = 0;     // static colliders in the world now
  int touching_pairs = 0;       // object pairs touching after the last step
  // Wall time inside Bullet's own stepSimulation, while measured (set_measures_step_time).
  double step_seconds = 0;
};

class PhysicsWorld {
 public:
  static constexpr int kStepsPerSecond = 240;
  static constexpr float kStepSeconds = 1.0f / kStepsPerSecond;

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Starts at (0, -110, 0). Bodies with falls follow a change from the next step on,
  // resting ones included.
  Vec3 gravity() const;
  void set_gravity(Vec3 g);

  // One fixed step: the world advances kStepSeconds, bodies write their positions back to
  // their objects, then new contacts are dispatched in a stable order.
  void step();
  const PhysicsStats& stats() const;
  // Benchmarks compare our side of a step with Bullet's own; off by default, since the
  // step then reads the clock twice.
  void set_measures_step_time(bool on);

  struct Impl;

 private:
  friend struct PhysicsAccess;
  Impl& impl() { return *impl_; }
  std::unique_ptr<Impl> impl_;
};

}  // namespace pf
