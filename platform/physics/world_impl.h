#pragma once
// The Bullet side of the physics module: what the public Impl structs hold.
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "contact_tracker.h"
#include "fixed_set_broadphase.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"
#include "platform/scene/object.h"
#include "platform/scene/object_ref.h"
#include "sphere_cylinder.h"

namespace pf {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 to_pf(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// The physics module's way to the Impl behind each public type (private to everyone else).
struct PhysicsAccess {
  static Collider::Impl& of(const Collider& c) { return *c.impl(); }
  static RigidBody::Impl& of(const RigidBody& b) { return *b.impl(); }
  static PhysicsWorld::Impl& of(PhysicsWorld& w) { return w.impl(); }
  static void place(Object& o, Vec3 world, float rotation_z) { o.place_from_body(world, rotation_z); }
};

// Where a collider's shape sits relative to its object.
btTransform collider_local_transform(const ShapeDef& def);

struct Collider::Impl : Participant {
  explicit Impl(Collider& c) : owner(c) { is_static = true; }
  Collider& owner;
  std::unique_ptr<btCollisionShape> shape;
  PhysicsWorld::Impl* world = nullptr;
  RigidBody::Impl* body = nullptr;           // the body this collider is part of, if any
  std::unique_ptr<btCollisionObject> fixed;  // the static collision object otherwise
  bool in_world = false;
  Vec3 synced{};  // object position the static collider was last placed at

  void make_static();
  void place();  // static: take the object's world position
  void add_to_world();
  void remove_from_world();
  void shutdown();  // leave the world for good
};

struct RigidBody::Impl : Participant {
  Impl(RigidBody& b, const BodyDef& def);
  RigidBody& owner;
  float mass;
  bool kinematic;
  bool falls;
  uint8_t locked;
  btEmptyShape empty_shape;  // until a collider joins
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<Collider::Impl*> colliders;
  btVector3 pending_force{0, 0, 0};
  PhysicsWorld::Impl* world = nullptr;
  bool in_world = false;
  Vec3 synced{};  // object position last written or read
  // A kinematic body sleeps, as static colliders do, so Bullet skips it in every step; its
  // speed, read from how far it moved, is worked out once after each move instead.
  bool kinematic_save_due = false;
  bool listed_due = false;     // in the world's list of kinematic saves due
  bool listed_pushed = false;  // in the world's list of bodies with a pending force

  void attach(Collider::Impl& c);
  void detach(Collider::Impl& c);
  void rebuild_shape();
  void apply_motion_kind();  // mass, inertia and flags for dynamic or kinematic
  void apply_locks();
  void sleep_if_kinematic();
  void move_to(Vec3 p);
  void add_to_world();
  void remove_from_world();
  void shutdown();
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, 4.4 MB
// written through when the world is made. A board has a few dozen touching pairs; past the
// pool Bullet takes more from the heap, so the size changes memory, never the outcome.
inline btDefaultCollisionConstructionInfo collision_pools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

// Bullet's world with its per-step passes over every collision object or rigid body made to
// visit only the bodies a pass has work for. Fixed colliders are asleep (no box update), no
// rigid bodies (no kinematic state) and static (in no island). Kinematic bodies are asleep
// between steps (PhysicsWorld::Impl::save_kinematic_states saves their move first and puts
// them back to sleep, and Bullet never wakes one): every pass skips them or writes values
// they already have, which are set once when the world's bodies change. The passes keep the
// world's own order for what is left, so a step is the same to the bit. Bullet's passes that
// do nothing for our bodies are skipped while that holds: activation with every dynamic
// body awake for good, motion states we never set, swept tests for bodies far too slow for
// them, damping of bodies without any. Two passes take a short way that gives the same bits:
// a body that does not turn and never has keeps its identity rotation through Bullet's
// exponential map, and a step without a contact point, joint or swept contact leaves the
// solver only each body's forces to add to its velocity.
class SteppedWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void addCollisionObject(btCollisionObject* object, int group, int mask) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void removeRigidBody(btRigidBody* body) override;
  void updateAabbs() override;
  void synchronizeMotionStates() override;
  void applyGravity() override;
  void clearForces() override;
  // A body in the world changed kind (dynamic or kinematic) without leaving it.
  void bodies_changed() { stale_ = true; }

 protected:
  void saveKinematicState(btScalar step) override;
  void predictUnconstraintMotion(btScalar step) override;
  void createPredictiveContacts(btScalar step) override;
  void calculateSimulationIslands() override;
  void solveConstraints(btContactSolverInfo& info) override;
  void integrateTransforms(btScalar step) override;
  void updateActivationState(btScalar step) override;

 private:
  // Brings the lists below up to date after the world's objects changed.
  void refresh();

  // The world's objects but the fixed colliders and kinematic bodies, in the world's order.
  btAlignedObjectArray<btCollisionObject*> stepped_;
  // The rigid bodies but the kinematic ones, in the order of Bullet's own list of them.
  btAlignedObjectArray<btRigidBody*> dynamic_;
  bool stale_ = true;
};

struct PhysicsWorld::Impl {
  Impl();
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  btDefaultCollisionConfiguration config{collision_pools()};
  btSphereBoxCollisionAlgorithm::CreateFunc sphere_box, box_sphere;
  SphereCylinderCreateFunc sphere_cylinder, cylinder_sphere;
  btCollisionDispatcher dispatcher{&config};
  FixedSetBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SteppedWorld world{&dispatcher, &broadphase, &solver, &config};

  Vec3 gravity{0, -110, 0};
  PhysicsStats stats;
  uint64_t next_serial = 1;
  bool measures_step_time = false;
  std::vector<RigidBody::Impl*> bodies;  // creation order
  // The steps' lists: only the bodies with work each visits.
  std::vector<RigidBody::Impl*> dynamic;        // in the world and not kinematic, creation order
  bool dynamic_stale = true;
  std::vector<RigidBody::Impl*> kinematic_due;  // a kinematic save may be due
  std::vector<RigidBody::Impl*> pushed;         // a force is pending
  std::vector<Collider::Impl*> statics;  // creation order
  ContactTracker contacts;
  Scene* scene = nullptr;             // whose moves the world follows
  std::vector<ObjectRef> moved;       // reused
  std::vector<Participant*> to_sync;  // reused

  void follow(Scene& s);
  void forget(RigidBody::Impl& b);  // the body leaves the world for good
  void sync_from_objects();
  void save_kinematic_states();
  void apply_forces();
  void write_back();
  void dispatch(const std::vector<ContactBegin>& begins);
};

}  // namespace pf
