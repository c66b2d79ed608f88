#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/physics/physics.h"
#include "platform/scene/object.h"
#include "platform/scene/scene.h"
#include "tuning.h"
#include "world_impl.h"

namespace pf {
namespace {

// Touching materials meet halfway (Bullet multiplies, which makes any zero win).
btScalar mean_restitution(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar mean_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * 0.5f;
}

// Whether Bullet's integration could change a body's rotation: a body with no spin whose
// basis is exactly the identity gets the identity back (every term of the quaternion round
// trip is 0 or 1), so only its origin moves. Compared bit for bit, w lanes and zero signs
// included, so any other case takes Bullet's own path.
bool may_turn(const btRigidBody& body) {
  const auto bits = [](const btVector3& v, int k) { return std::bit_cast<uint32_t>(v.m_floats[k]); };
  const btVector3& spin = body.getAngularVelocity();
  if ((bits(spin, 0) | bits(spin, 1) | bits(spin, 2)) != 0) return true;
  constexpr uint32_t kOne = std::bit_cast<uint32_t>(1.0f);
  const btMatrix3x3& m = body.getWorldTransform().getBasis();
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k)
      if (bits(m[r], k) != (k == r ? kOne : 0u)) return true;
  return false;
}

// btTransformUtil::integrateTransform for a body that may_turn() says does not turn.
void integrate_unturned(const btRigidBody& body, btScalar step, btTransform& out) {
  out.setOrigin(body.getWorldTransform().getOrigin() + body.getLinearVelocity() * step);
  out.setBasis(body.getWorldTransform().getBasis());
}

}  // namespace

PhysicsWorld::Impl::Impl() {
  using namespace physics_tuning;
  // Bullet keeps these process-wide; set once, as worlds may be made on several threads.
  static std::once_flag tuned;
  std::call_once(tuned, [] {
    gContactBreakingThreshold = kContactBreakingThreshold;
    gCalculateCombinedRestitutionCallback = &mean_restitution;
    gCalculateCombinedFrictionCallback = &mean_friction;
  });
  // A fixed gap for every pair rather than one scaled by the shapes' size.
  dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() &
                                ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
  // Balls against walls and pins: exact tests instead of the general convex one, whose
  // normals lean off the board plane (on long boxes enough to walk a rolling ball off it).
  box_sphere.m_swapped = true;
  cylinder_sphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, &sphere_cylinder);
  dispatcher.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &cylinder_sphere);
  world.setGravity(btVector3(0, 0, 0));
  world.setForceUpdateAllAabbs(false);
  btContactSolverInfo& info = world.getSolverInfo();
  info.m_restitutionVelocityThreshold = kRestitutionVelocityThreshold;
  info.m_splitImpulse = 1;
  info.m_splitImpulsePenetrationThreshold = kSplitImpulsePenetrationThreshold;
  info.m_erp2 = kSplitErp;
}

void SteppedWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  stale_ = true;
}

void SteppedWorld::removeCollisionObject(btCollisionObject* object) {
  btDiscreteDynamicsWorld::removeCollisionObject(object);
  stale_ = true;
}

void SteppedWorld::removeRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::removeRigidBody(body);
  stale_ = true;
}

void SteppedWorld::refresh() {
  if (!stale_) return;
  // Removing swaps the last object into the gap: the order is taken from the world again.
  stepped_.resize(0);
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    const bool fixed = o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o->isStaticObject() &&
                       o->getActivationState() == ISLAND_SLEEPING;
    if (fixed) continue;
    if (btRigidBody::upcast(o) && o->isStaticOrKinematicObject()) {
      // What the island, sweep and integration passes would leave on it every step.
      o->setIslandTag(-1);
      o->setCompanionId(-2);
      o->setHitFraction(1);
      btRigidBody::upcast(o)->clearForces();
      continue;
    }
    stepped_.push_back(o);
  }
  dynamic_.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject()) dynamic_.push_back(m_nonStaticRigidBodies[i]);
  stale_ = false;
}

void SteppedWorld::updateAabbs() {
  refresh();
  for (int i = 0; i < stepped_.size(); ++i)
    if (m_forceUpdateAllAabbs || stepped_[i]->isActive()) updateSingleAabb(stepped_[i]);
}

// PhysicsWorld::Impl::save_kinematic_states has saved every kinematic body that moved and
// put it back to sleep just before the step, and Bullet saves only awake ones: nothing is
// left to do here.
void SteppedWorld::saveKinematicState(btScalar /*step*/) {}

void SteppedWorld::applyGravity() {
  refresh();
  for (int i = 0; i < dynamic_.size(); ++i)
    if (dynamic_[i]->isActive()) dynamic_[i]->applyGravity();
}

void SteppedWorld::clearForces() {
  refresh();
  for (int i = 0; i < dynamic_.size(); ++i) dynamic_[i]->clearForces();
}

// Bullet's own pass: damping, then the place the body would reach unhindered.
// Damping multiplies by pow(1 - damping, step), exactly 1 for no damping.
void SteppedWorld::predictUnconstraintMotion(btScalar step) {
  refresh();
  for (int i = 0; i < dynamic_.size(); ++i) {
    btRigidBody* body = dynamic_[i];
    if (body->getLinearDamping() != 0 || body->getAngularDamping() != 0) body->applyDamping(step);
    if (may_turn(*body))
      body->predictIntegratedTransform(step, body->getInterpolationWorldTransform());
    else
      integrate_unturned(*body, step, body->getInterpolationWorldTransform());
  }
}

// Bullet's pass predicts every awake body's move to sweep the ones moving past their CCD
// threshold in a step; all it leaves behind otherwise is each body's hit fraction at 1. The
// prediction is the origin plus velocity times step in floats: with coordinates below 4096
// its length is within a thousandth of a unit of |v| step per axis, so a move whose bound
// stays under the threshold can be known to without it.
void SteppedWorld::createPredictiveContacts(btScalar step) {
  refresh();
  bool may_sweep = m_predictiveManifolds.size() > 0;
  for (int i = 0; i < dynamic_.size() && !may_sweep; ++i) {
    const btRigidBody* body = dynamic_[i];
    if (!body->isActive() || body->getCcdSquareMotionThreshold() == 0) continue;
    const btVector3& at = body->getWorldTransform().getOrigin();
    const btScalar move = (body->getLinearVelocity() * step).length2();
    may_sweep = btFabs(at.x()) >= 4096 || btFabs(at.y()) >= 4096 || btFabs(at.z()) >= 4096 ||
                move * 1.01f + 0.01f >= body->getCcdSquareMotionThreshold();
  }
  if (may_sweep) {
    releasePredictiveContacts();
    if (dynamic_.size() > 0) createPredictiveContactsInternal(&dynamic_[0], dynamic_.size(), step);
    return;
  }
  for (int i = 0; i < dynamic_.size(); ++i) dynamic_[i]->setHitFraction(1);
}

void SteppedWorld::integrateTransforms(btScalar step) {
  refresh();
  // Bullet's extra pass over the predictive contacts, off unless asked for.
  if (m_applySpeculativeContactRestitution) {
    btDiscreteDynamicsWorld::integrateTransforms(step);
    return;
  }
  // Bullet's pass body by body, in its order; a body that does not turn and is not swept
  // takes the short way.
  for (int i = 0; i < dynamic_.size(); ++i) {
    btRigidBody* body = dynamic_[i];
    if (body->isActive() && !may_turn(*body)) {
      btTransform predicted;
      integrate_unturned(*body, step, predicted);
      const btScalar square_motion = (predicted.getOrigin() - body->getWorldTransform().getOrigin()).length2();
      const btScalar threshold = body->getCcdSquareMotionThreshold();
      if (!(getDispatchInfo().m_useContinuous && threshold && threshold < square_motion)) {
        body->setHitFraction(1.f);
        body->proceedToTransform(predicted);
        continue;
      }
    }
    integrateTransformsInternal(&dynamic_[i], 1, step);
  }
}

// With no contact point at or inside the solver's distance, no joint and no swept contact,
// Bullet's solver only turns each body's forces into velocity: v + 0 + F / m * step (the
// zero its unused impulse adds turns a -0 into +0) and its place written back unchanged
// (bodies with a gyroscopic term, which ours never have, get more).
// The island pass changes nothing here either: every dynamic body is awake for good and
// kinematic ones are asleep, so they wake nothing. Anything else goes to Bullet.
void SteppedWorld::solveConstraints(btContactSolverInfo& info) {
  refresh();
  bool solves = getNumConstraints() > 0 || m_predictiveManifolds.size() > 0;
  for (int i = 0; i < m_dispatcher1->getNumManifolds() && !solves; ++i) {
    const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
    for (int p = 0; p < m->getNumContacts() && !solves; ++p)
      solves = m->getContactPoint(p).getDistance() <= m->getContactProcessingThreshold();
    // An empty manifold still hands the solver its kinematic body.
    const auto kinematic = [](const btCollisionObject* o) { return o->isKinematicObject(); };
    solves = solves || kinematic(m->getBody0()) || kinematic(m->getBody1());
  }
  if (solves) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    return;
  }
  const btVector3 none(0, 0, 0);
  const int gyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                         BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  for (int i = 0; i < dynamic_.size(); ++i) {
    btRigidBody* body = dynamic_[i];
    if (body->getActivationState() != DISABLE_DEACTIVATION || (body->getFlags() & gyroscopic)) {
      btDiscreteDynamicsWorld::solveConstraints(info);
      return;
    }
  }
  for (int i = 0; i < dynamic_.size(); ++i) {
    btRigidBody* body = dynamic_[i];
    const btVector3 force = body->getTotalForce() * body->getInvMass() * info.m_timeStep;
    const btVector3 torque = body->getTotalTorque() * body->getInvInertiaTensorWorld() * info.m_timeStep;
    btVector3 linear = body->getLinearVelocity();
    btVector3 angular = body->getAngularVelocity();
    linear += none;
    angular += none;
    body->setLinearVelocity(linear + force);
    body->setAngularVelocity(angular + torque);
    body->setWorldTransform(btTransform(body->getWorldTransform()));
    body->setCompanionId(-1);
  }
}

// Bullet's pass only counts time towards sleep and changes states; a body that never
// deactivates, or a kinematic body already asleep, comes out of it as it went in.
void SteppedWorld::updateActivationState(btScalar step) {
  refresh();
  for (int i = 0; i < dynamic_.size(); ++i) {
    if (dynamic_[i]->getActivationState() == DISABLE_DEACTIVATION) continue;
    btDiscreteDynamicsWorld::updateActivationState(step);
    return;
  }
}

// Bullet's pass writes transforms to motion states only; our bodies have none.
void SteppedWorld::synchronizeMotionStates() {
  refresh();
  for (int i = 0; i < dynamic_.size(); ++i) {
    if (!dynamic_[i]->getMotionState()) continue;
    btDiscreteDynamicsWorld::synchronizeMotionStates();
    return;
  }
}

// Bullet's own island pass (the island manager's activation and store passes, with the
// predictive manifolds and constraints between), over the stepped objects only.
void SteppedWorld::calculateSimulationIslands() {
  refresh();
  const auto& objects = stepped_;
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  int index = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(btScalar(1.));
  }
  islands.initUnionFind(index);
  islands.findUnions(getDispatcher(), this);
  auto unite = [&](const btCollisionObject* a, const btCollisionObject* b) {
    if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
      islands.getUnionFind().unite(a->getIslandTag(), b->getIslandTag());
  };
  for (int i = 0; i < m_predictiveManifolds.size(); ++i)
    unite(m_predictiveManifolds[i]->getBody0(), m_predictiveManifolds[i]->getBody1());
  for (int i = 0; i < m_constraints.size(); ++i)
    if (m_constraints[i]->isEnabled())
      unite(&m_constraints[i]->getRigidBodyA(), &m_constraints[i]->getRigidBodyB());
  index = 0;
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(islands.getUnionFind().find(index));
      // The object's place in the world's array, as Bullet's island building reads it.
      islands.getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}

PhysicsWorld::Impl::~Impl() {
  // Components may outlive the world (the scene shuts down later): cut them loose.
  for (RigidBody::Impl* b : bodies) {
    b->remove_from_world();
    b->world = nullptr;
    for (Collider::Impl* c : b->colliders) c->world = nullptr;
  }
  for (Collider::Impl* c : statics) {
    c->remove_from_world();
    c->world = nullptr;
  }
}

void PhysicsWorld::Impl::follow(Scene& s) {
  scene = &s;
  s.track_moves();
}

namespace {
// The bodies and static colliders of an object and everything under it.
void collect_participants(const Object& o, std::vector<Participant*>& out) {
  for (const auto& c : o.components()) {
    if (auto* body = dynamic_cast<const RigidBody*>(c.get()))
      out.push_back(&PhysicsAccess::of(*body));
    else if (auto* collider = dynamic_cast<const Collider*>(c.get()))
      if (!PhysicsAccess::of(*collider).body) out.push_back(&PhysicsAccess::of(*collider));
  }
  for (const ObjectRef& child : o.children())
    if (const Object* ch = child.get()) collect_participants(*ch, out);
}
}  // namespace

// Objects moved by the game since the last step take their bodies and colliders along.
// Only moved objects are looked at; bodies go first, then static colliders, each in
// creation order, as the broadphase must see its updates in the same order every run.
void PhysicsWorld::Impl::sync_from_objects() {
  if (!scene) return;
  scene->take_moved(moved);
  if (moved.empty()) return;
  to_sync.clear();
  for (const ObjectRef& ref : moved)
    if (const Object* o = ref.get()) collect_participants(*o, to_sync);
  std::sort(to_sync.begin(), to_sync.end(), [](const Participant* a, const Participant* b) {
    return a->is_static != b->is_static ? b->is_static : a->serial < b->serial;
  });
  to_sync.erase(std::unique(to_sync.begin(), to_sync.end()), to_sync.end());
  for (Participant* p : to_sync) {
    if (p->is_static) {
      auto* c = static_cast<Collider::Impl*>(p);
      if (c->world == this && c->in_world && c->owner.object().position() != c->synced) c->place();
    } else {
      auto* b = static_cast<RigidBody::Impl*>(p);
      if (b->world != this || !b->in_world) continue;
      const Vec3 pos = b->owner.object().position();
      if (pos == b->synced) continue;
      b->move_to(pos);
      b->synced = pos;
    }
  }
}

// Only bodies whose kinematic flag, place or world changed since their save are listed:
// every other kinematic body is asleep with its speed saved.
void PhysicsWorld::Impl::save_kinematic_states() {
  for (RigidBody::Impl* b : kinematic_due) {
    if (b->in_world && b->kinematic && b->kinematic_save_due) {
      b->body->saveKinematicState(kStepSeconds);
      b->sleep_if_kinematic();  // still listed: it does not add itself again
      b->kinematic_save_due = false;
    }
    b->listed_due = false;
  }
  kinematic_due.clear();
}

void PhysicsWorld::Impl::apply_forces() {
  if (dynamic_stale) {
    dynamic.clear();
    for (RigidBody::Impl* b : bodies)
      if (b->in_world && !b->kinematic) dynamic.push_back(b);
    dynamic_stale = false;
  }
  const btVector3 g = to_bt(gravity);
  for (RigidBody::Impl* b : dynamic) {
    btVector3 f = b->pending_force;
    if (b->falls) f += g * b->mass;
    if (!f.isZero()) b->body->applyCentralForce(f);
  }
  // Pushes on bodies out of the world or kinematic go, as pushes on dynamic ones do.
  for (RigidBody::Impl* b : pushed) {
    b->pending_force.setZero();
    b->listed_pushed = false;
  }
  pushed.clear();
}

void PhysicsWorld::Impl::write_back() {
  for (RigidBody::Impl* b : dynamic) {
    const btTransform& t = b->body->getWorldTransform();
    Object& o = b->owner.object();
    const btMatrix3x3& m = t.getBasis();
    // atan2(+0, 1) is +0: an unturned body skips the call.
    const bool unturned = m[0][0] == 1.0f && std::bit_cast<uint32_t>(m[1][0]) == 0;
    PhysicsAccess::place(o, to_pf(t.getOrigin()), unturned ? 0.0f : std::atan2(m[1][0], m[0][0]));
    b->synced = o.position();
  }
}

void PhysicsWorld::Impl::forget(RigidBody::Impl& b) {
  std::erase(bodies, &b);
  std::erase(kinematic_due, &b);
  std::erase(pushed, &b);
  dynamic_stale = true;
}

// Handlers may move, switch, hide, create or destroy objects: each call re-checks that
// both objects still exist and that the receiver is still in play.
void PhysicsWorld::Impl::dispatch(const std::vector<ContactBegin>& begins) {
  auto deliver = [](ObjectRef self, ObjectRef other) {
    const Object* o = self.get();
    if (!o) return;
    const size_t n = o->components().size();  // components added by a handler wait
    for (size_t k = 0; k < n; ++k) {
      o = self.get();
      Object* with = other.get();
      if (!o || !with || o->destroy_pending() || !o->shown() || k >= o->components().size()) return;
      o->components()[k]->on_contact_begin(*with);
    }
  };
  for (const ContactBegin& e : begins) {
    deliver(e.a, e.b);
    deliver(e.b, e.a);
  }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::set_gravity(Vec3 g) { impl_->gravity = g; }

void PhysicsWorld::step() {
  Impl& w = *impl_;
  w.sync_from_objects();
  w.save_kinematic_states();
  w.apply_forces();
  if (w.measures_step_time) {
    const auto t0 = std::chrono::steady_clock::now();
    w.world.stepSimulation(kStepSeconds, 1, kStepSeconds);
    w.stats.step_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  } else {
    w.world.stepSimulation(kStepSeconds, 1, kStepSeconds);
  }
  ++w.stats.steps;
  w.write_back();
  const std::vector<ContactBegin> begins = w.contacts.update(w.dispatcher);
  w.stats.contacts_begun += begins.size();
  w.stats.touching_pairs = w.contacts.touching();
  w.dispatch(begins);
}

const PhysicsStats& PhysicsWorld::stats() const { return impl_->stats; }

void PhysicsWorld::set_measures_step_time(bool on) { impl_->measures_step_time = on; }

}  // namespace pf
