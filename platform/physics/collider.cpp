/*
 * Gives an object a Bullet collision shape and puts it in the physics world in one of two ways: as
 * part of the object's RigidBody, or as a static collision object of its own. The shape is built
 * on construction, but the choice waits for on_created, which needs the engine's world. A static
 * collider then follows showing, hiding and game moves through place, add_to_world and
 * remove_from_world, while an attached one leaves that to its body. shutdown undoes either form.
 */
#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/object.h"
#include "tuning.h"
#include "world_impl.h"

namespace pf {
namespace {

std::unique_ptr<btCollisionShape> make_shape(const ShapeDef& def) {
  using physics_tuning::kCollisionMargin;
  switch (def.kind) {
    case ShapeKind::Sphere:
      // A sphere is all margin: its radius is the shell.
      return std::make_unique<btSphereShape>(def.radius);
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(to_bt(def.half_extents));
      const float smallest = std::min({def.half_extents.x, def.half_extents.y, def.half_extents.z});
      // The cap leaves a thin box a core inside its margin: with a smallest half extent of 1 the
      // margin is at most 0.5.
      box->setMargin(std::min(kCollisionMargin, smallest * 0.5f));  // keeps the outer size
      return box;
    }
    case ShapeKind::Cylinder: {
      auto cyl = std::make_unique<btCylinderShapeZ>(btVector3(def.radius, def.radius, def.half_depth));
      cyl->setMargin(std::min(kCollisionMargin, std::min(def.radius, def.half_depth) * 0.5f));
      return cyl;
    }
  }
  return std::make_unique<btSphereShape>(def.radius);
}

}  // namespace

// The shape turns about its own centre and is then shifted, so rotation_z does not swing the
// offset around the object.
btTransform collider_local_transform(const ShapeDef& def) {
  return btTransform(btQuaternion(btVector3(0, 0, 1), def.rotation_z), to_bt(def.offset));
}

Collider::Collider(ShapeDef def) : def_(def), impl_(std::make_unique<Impl>(*this)) {
  impl_->shape = make_shape(def_);
}

Collider::~Collider() { impl_->shutdown(); }

void Collider::on_created() {
  PhysicsWorld* physics = engine().physics;
  if (!physics) {
    log_error("physics: no world for the collider of " + object().name());
    return;
  }
  Impl& c = *impl_;
  c.world = &PhysicsAccess::of(*physics);
  c.object = object().ref();
  c.serial = c.world->next_serial++;
  c.world->follow(object().scene());
  RigidBody* rb = object().get<RigidBody>();
  // A body that has not joined a world yet cannot take the collider, which then becomes static.
  if (rb && PhysicsAccess::of(*rb).world) {
    PhysicsAccess::of(*rb).attach(c);
    return;
  }
  c.make_static();
}

void Collider::on_shown_changed(bool shown) {
  Impl& c = *impl_;
  if (!c.world || c.body) return;  // a body's colliders follow the body
  if (shown) {
    // sync_from_objects skips colliders out of the world, so moves made while hidden are caught up
    // here, before Bullet computes the bounding box.
    c.place();
    c.add_to_world();
  } else {
    c.remove_from_world();
    c.world->contacts.forget(c.object);
  }
}

void Collider::on_destroyed() { impl_->shutdown(); }

void Collider::Impl::make_static() {
  fixed = std::make_unique<btCollisionObject>();
  fixed->setCollisionShape(shape.get());
  fixed->setCollisionFlags(fixed->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
  // Asleep, so the world skips its bounding box every step; place() updates it on a move.
  fixed->setActivationState(ISLAND_SLEEPING);
  // The contact tracker casts this void pointer back to Participant*, so it must be stored as
  // exactly that type.
  fixed->setUserPointer(static_cast<Participant*>(this));
  fixed->setRestitution(owner.shape().material.restitution);
  fixed->setFriction(owner.shape().material.friction);
  fixed->setRollingFriction(owner.shape().material.rolling_friction);
  fixed->setContactProcessingThreshold(physics_tuning::kContactProcessingDistance);
  world->statics.push_back(this);
  place();
  if (owner.object().shown()) add_to_world();
}

void Collider::Impl::place() {
  if (!fixed) return;
  // sync_from_objects compares against this position to skip colliders that have not moved.
  synced = owner.object().position();
  btTransform t = collider_local_transform(owner.shape());
  t.setOrigin(t.getOrigin() + to_bt(synced));
  fixed->setWorldTransform(t);
  if (in_world) world->world.updateSingleAabb(fixed.get());
}

void Collider::Impl::add_to_world() {
  if (!fixed || in_world || !world) return;
  // Clearing the static bit from the mask keeps static colliders from pairing with each other.
  world->world.addCollisionObject(fixed.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  in_world = true;
  ++world->stats.static_colliders;
}

void Collider::Impl::remove_from_world() {
  if (!fixed || !in_world) return;
  world->world.removeCollisionObject(fixed.get());
  in_world = false;
  --world->stats.static_colliders;
}

// Runs from both on_destroyed and the destructor; the second call finds body and world null and
// does nothing. Leaving statics matters because the world's destructor walks that list.
void Collider::Impl::shutdown() {
  if (body) {
    RigidBody::Impl* b = body;
    body = nullptr;
    b->detach(*this);
  }
  if (!world) return;
  if (fixed) {
    remove_from_world();
    world->contacts.forget(object);
    std::erase(world->statics, this);
  }
  world = nullptr;
}

}  // namespace pf
