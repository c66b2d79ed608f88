#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "tuning.h"
#include "world_impl.h"

namespace pf {
namespace {

btVector3 axis_factor(uint8_t locked, uint8_t x, uint8_t y, uint8_t z) {
  return {(locked & x) ? 0.0f : 1.0f, (locked & y) ? 0.0f : 1.0f, (locked & z) ? 0.0f : 1.0f};
}

// The smallest half-size of a collider, which sets when continuous collision engages.
float smallest_half_size(const ShapeDef& d) {
  switch (d.kind) {
    case ShapeKind::Sphere: return d.radius;
    case ShapeKind::Box: return std::min({d.half_extents.x, d.half_extents.y, d.half_extents.z});
    case ShapeKind::Cylinder: return std::min(d.radius, d.half_depth);
  }
  return d.radius;
}

}  // namespace

RigidBody::Impl::Impl(RigidBody& b, const BodyDef& def)
    : owner(b), mass(def.mass), kinematic(def.kinematic), falls(def.falls), locked(def.locked) {
  assert(mass > 0 && "a rigid body needs a positive mass");
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &empty_shape, btVector3(1, 1, 1) * mass);
  body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(static_cast<Participant*>(this));
  // Gravity is ours to apply (see PhysicsWorld::Impl::apply_forces): Bullet would overwrite
  // it on insertion and skip sleeping bodies when it changes. Nothing ever sleeps either.
  // No gyroscopic term: it is nil for a ball anyway, and Bullet adds it past the rotation
  // freezes.
  body->setFlags(BT_DISABLE_WORLD_GRAVITY);
  body->setGravity(btVector3(0, 0, 0));
  body->forceActivationState(DISABLE_DEACTIVATION);
  body->setContactProcessingThreshold(physics_tuning::kContactProcessingDistance);
  body->setDamping(std::clamp(def.linear_damping, 0.0f, 1.0f), std::clamp(def.angular_damping, 0.0f, 1.0f));
  apply_motion_kind();
  apply_locks();
}

void RigidBody::Impl::apply_motion_kind() {
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) {
    body->setMassProps(0, btVector3(0, 0, 0));
    body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->setCcdMotionThreshold(0);
  } else {
    btVector3 inertia(1, 1, 1);
    if (!colliders.empty()) body->getCollisionShape()->calculateLocalInertia(mass, inertia);
    else inertia *= mass;
    body->setMassProps(mass, inertia);
    body->setCollisionFlags(flags);
    float size = 0;
    for (const Collider::Impl* c : colliders) {
      const float s = smallest_half_size(c->owner.shape());
      size = size == 0 ? s : std::min(size, s);
    }
    body->setCcdMotionThreshold(size * physics_tuning::kCcdMotionFraction);
    body->setCcdSweptSphereRadius(size * physics_tuning::kCcdSweptFraction);
  }
  body->updateInertiaTensor();
  if (in_world) world->world.bodies_changed();
  // A kinematic body's speed is read from how far it moved; a moved body has not moved.
  body->setInterpolationWorldTransform(body->getWorldTransform());
  if (kinematic)
    sleep_if_kinematic();
  else
    body->forceActivationState(DISABLE_DEACTIVATION);
}

// Bullet would save a kinematic body's state (its speed from the last move) and refresh its
// bounds every step; asleep it does neither. Between moves the saved speed never changes, so
// one save before the next step (PhysicsWorld::Impl::save_kinematic_states) gives the same
// result. A deactivation time keeps Bullet from waking it again.
void RigidBody::Impl::sleep_if_kinematic() {
  if (!kinematic) return;
  body->forceActivationState(ISLAND_SLEEPING);
  body->setDeactivationTime(1);
  kinematic_save_due = true;
  if (world && !listed_due) {
    world->kinematic_due.push_back(this);
    listed_due = true;
  }
}

void RigidBody::Impl::apply_locks() {
  const btVector3 lin = axis_factor(locked, AxisLock::PosX, AxisLock::PosY, AxisLock::PosZ);
  const btVector3 ang = axis_factor(locked, AxisLock::RotX, AxisLock::RotY, AxisLock::RotZ);
  body->setLinearFactor(lin);
  body->setAngularFactor(ang);
  // Bullet's factors only filter forces and impulses; speed already along a frozen axis
  // would carry on.
  body->setLinearVelocity(body->getLinearVelocity() * lin);
  body->setAngularVelocity(body->getAngularVelocity() * ang);
}

void RigidBody::Impl::attach(Collider::Impl& c) {
  c.body = this;
  colliders.push_back(&c);
  rebuild_shape();
}

void RigidBody::Impl::detach(Collider::Impl& c) {
  std::erase(colliders, &c);
  c.body = nullptr;
  rebuild_shape();
}

void RigidBody::Impl::rebuild_shape() {
  // Pairs cache the shape they were made for: take the body out while its shape changes.
  const bool was_in = in_world;
  remove_from_world();
  std::unique_ptr<btCompoundShape> old = std::move(compound);
  btCollisionShape* shape = &empty_shape;
  if (colliders.size() == 1 && colliders[0]->owner.shape().offset == Vec3{} &&
      colliders[0]->owner.shape().rotation_z == 0) {
    shape = colliders[0]->shape.get();
  } else if (!colliders.empty()) {
    compound = std::make_unique<btCompoundShape>(false);
    for (Collider::Impl* c : colliders) compound->addChildShape(collider_local_transform(c->owner.shape()), c->shape.get());
    shape = compound.get();
  }
  body->setCollisionShape(shape);
  // Bullet keeps one material per collision object: the body's first collider gives it.
  const Material m = colliders.empty() ? Material{} : colliders[0]->owner.shape().material;
  body->setRestitution(m.restitution);
  body->setFriction(m.friction);
  body->setRollingFriction(m.rolling_friction);
  apply_motion_kind();
  if (was_in) add_to_world();
}

void RigidBody::Impl::move_to(Vec3 p) {
  btTransform t = body->getWorldTransform();
  t.setOrigin(to_bt(p));
  body->setWorldTransform(t);
  body->setInterpolationWorldTransform(t);
  if (in_world) world->world.updateSingleAabb(body.get());
  sleep_if_kinematic();
}

void RigidBody::Impl::add_to_world() {
  if (in_world || !world) return;
  if (kinematic)
    world->world.addRigidBody(body.get(), btBroadphaseProxy::StaticFilter,
                              btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  else
    world->world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  in_world = true;
  world->dynamic_stale = true;
  ++world->stats.bodies;
  sleep_if_kinematic();
}

void RigidBody::Impl::remove_from_world() {
  if (!in_world) return;
  world->world.removeRigidBody(body.get());
  in_world = false;
  world->dynamic_stale = true;
  --world->stats.bodies;
}

void RigidBody::Impl::shutdown() {
  // The colliders go with their object; they must not rebuild a body that is leaving.
  for (Collider::Impl* c : colliders) c->body = nullptr;
  colliders.clear();
  if (world) {
    remove_from_world();
    world->contacts.forget(object);
    world->forget(*this);
    world = nullptr;
  }
  compound.reset();
  if (body) body->setCollisionShape(&empty_shape);
}

RigidBody::RigidBody(BodyDef def) : impl_(std::make_unique<Impl>(*this, def)) {}

RigidBody::~RigidBody() { impl_->shutdown(); }

void RigidBody::on_created() {
  PhysicsWorld* physics = engine().physics;
  if (!physics) {
    log_error("physics: no world for the rigid body of " + object().name());
    return;
  }
  Impl& b = *impl_;
  b.world = &PhysicsAccess::of(*physics);
  b.object = object().ref();
  b.serial = b.world->next_serial++;
  b.world->follow(object().scene());
  b.world->bodies.push_back(&b);
  b.body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), object().rotation_z()), btVector3(0, 0, 0)));
  b.move_to(object().position());
  b.synced = object().position();
  // Colliders added before the body were made static; they join the body now.
  for (Collider* c : object().get_all<Collider>()) {
    Collider::Impl& ci = PhysicsAccess::of(*c);
    if (!ci.world || ci.body) continue;
    ci.remove_from_world();
    b.world->contacts.forget(ci.object);
    std::erase(b.world->statics, &ci);
    ci.fixed.reset();
    b.attach(ci);
  }
  if (object().shown()) b.add_to_world();
}

void RigidBody::on_shown_changed(bool shown) {
  Impl& b = *impl_;
  if (!b.world) return;
  if (shown) {
    b.move_to(object().position());
    b.synced = object().position();
    b.add_to_world();
  } else {
    b.remove_from_world();
    b.world->contacts.forget(b.object);
  }
}

void RigidBody::on_destroyed() { impl_->shutdown(); }

float RigidBody::mass() const { return impl_->mass; }

void RigidBody::set_mass(float mass) {
  assert(mass > 0 && "a rigid body needs a positive mass");
  // The mass it has: every property worked out from it is as it was (a step leaves the
  // inertia and the interpolated place up to date), so nothing is redone.
  if (mass == impl_->mass) return;
  impl_->mass = mass;
  if (!impl_->kinematic) impl_->apply_motion_kind();
}

Vec3 RigidBody::velocity() const { return to_pf(impl_->body->getLinearVelocity()); }

void RigidBody::set_velocity(Vec3 v) {
  if (impl_->kinematic) return;
  impl_->body->setLinearVelocity(to_bt(v) * impl_->body->getLinearFactor());
}

Vec3 RigidBody::angular_velocity() const { return to_pf(impl_->body->getAngularVelocity()); }

void RigidBody::set_angular_velocity(Vec3 w) {
  if (impl_->kinematic) return;
  impl_->body->setAngularVelocity(to_bt(w) * impl_->body->getAngularFactor());
}

void RigidBody::push(Vec3 force) {
  Impl& b = *impl_;
  b.pending_force += to_bt(force);
  if (b.world && !b.listed_pushed) {
    b.world->pushed.push_back(&b);
    b.listed_pushed = true;
  }
}

bool RigidBody::kinematic() const { return impl_->kinematic; }

void RigidBody::set_kinematic(bool kinematic) {
  Impl& b = *impl_;
  if (b.kinematic == kinematic) return;
  // The broadphase group decides what a body meets (kinematic bodies skip static colliders
  // and each other), and it is fixed on insertion: re-insert.
  const bool was_in = b.in_world;
  b.remove_from_world();
  b.kinematic = kinematic;
  if (b.world) b.world->dynamic_stale = true;
  b.apply_motion_kind();
  b.apply_locks();
  if (was_in) b.add_to_world();
}

bool RigidBody::falls() const { return impl_->falls; }

void RigidBody::set_falls(bool on) { impl_->falls = on; }

uint8_t RigidBody::locked_axes() const { return impl_->locked; }

void RigidBody::lock_axes(uint8_t locked) {
  impl_->locked = locked;
  impl_->apply_locks();
}

void RigidBody::teleport(Vec3 position) {
  Impl& b = *impl_;
  b.move_to(position);
  object().set_position(position);
  b.synced = object().position();
}

Vec3 RigidBody::position() const { return to_pf(impl_->body->getWorldTransform().getOrigin()); }

}  // namespace pf
