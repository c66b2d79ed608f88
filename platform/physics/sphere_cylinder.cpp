/*
 * Finds at most one contact per call between a sphere and a cylinder, working in the cylinder's
 * own space, where the nearest surface point follows from clamping. The create function builds the
 * algorithm in dispatcher memory, passing on whether the cylinder comes first. Each pass then
 * derives a closest point, a normal and a signed distance, turns them to world space and adds them
 * to the one manifold the algorithm holds for its whole life.
 */
#include "sphere_cylinder.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletCollisionCommon.h>

namespace pf {
namespace {

class SphereCylinderAlgorithm : public btActivatingCollisionAlgorithm {
 public:
  SphereCylinderAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, bool swapped)
      : btActivatingCollisionAlgorithm(ci, body0, body1), swapped_(swapped) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  }
  ~SphereCylinderAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo&, btManifoldResult* out) override {
    if (!manifold_) return;
    out->setPersistentManifold(manifold_);
    const btCollisionObjectWrapper* sphere_wrap = swapped_ ? body1 : body0;
    const btCollisionObjectWrapper* cyl_wrap = swapped_ ? body0 : body1;
    const auto* sphere = static_cast<const btSphereShape*>(sphere_wrap->getCollisionShape());
    const auto* cyl = static_cast<const btCylinderShape*>(cyl_wrap->getCollisionShape());
    const btTransform& cyl_t = cyl_wrap->getWorldTransform();
    const btVector3 centre = cyl_t.invXform(sphere_wrap->getWorldTransform().getOrigin());

    const int up = cyl->getUpAxis();
    const int a = (up + 1) % 3, b = (up + 2) % 3;
    // The margin is part of the solid here, so distances run to the outer surface. One radius
    // serves both cross axes, which assumes a round section.
    const btVector3 half = cyl->getHalfExtentsWithMargin();
    const btScalar radius = half[a], half_len = half[up];
    const btScalar r = sphere->getRadius();

    const btScalar radial = std::sqrt(centre[a] * centre[a] + centre[b] * centre[b]);
    btVector3 closest = centre;  // on the cylinder's surface, cylinder space
    btVector3 normal(0, 0, 0);   // from the cylinder towards the sphere
    btScalar dist;
    // With radius 4, half length 10 and a ball of radius 11 centred 14 out at mid-height, closest
    // is 4 out, len 10 and dist -1. Beside the wall the clamp leaves the height alone, so the
    // normal has no part along the axis.
    if (radial > radius || std::abs(centre[up]) > half_len) {
      if (radial > radius) {
        closest[a] = centre[a] * (radius / radial);
        closest[b] = centre[b] * (radius / radial);
      }
      closest[up] = std::clamp(centre[up], -half_len, half_len);
      const btVector3 d = centre - closest;
      const btScalar len = d.length();
      // A centre right on the surface gives no direction to divide by; no point is added this
      // time.
      if (len <= SIMD_EPSILON) return refresh(out);
      normal = d / len;
      dist = len - r;
    } else {
      // Centre inside: out through the nearer of the side and the cap.
      const btScalar side = radius - radial, cap = half_len - std::abs(centre[up]);
      if (side <= cap) {
        if (radial > SIMD_EPSILON) {
          normal[a] = centre[a] / radial;
          normal[b] = centre[b] / radial;
        } else {
          // On the axis every sideways direction is equally near, so one is picked rather than
          // dividing by zero.
          normal[a] = 1;
        }
        closest[a] = normal[a] * radius;
        closest[b] = normal[b] * radius;
        // The sphere must back out past its centre's depth plus its radius: 1 inside the wall with
        // radius 11 gives -12.
        dist = -side - r;
      } else {
        normal[up] = centre[up] < 0 ? -1 : 1;
        closest[up] = normal[up] * half_len;
        dist = -cap - r;
      }
    }
    if (dist > manifold_->getContactBreakingThreshold() + out->m_closestPointDistanceThreshold) return refresh(out);

    const btVector3 n_world = cyl_t.getBasis() * normal;
    // When swapped, the sphere is body 1, so moving this point by dist along the normal lands on
    // the sphere's surface.
    const btVector3 on_cyl = cyl_t(closest);
    // Bullet wants the normal on body 1 pointing at body 0, and the point on body 1.
    if (!swapped_)
      out->addContactPoint(n_world, on_cyl, dist);
    else
      out->addContactPoint(-n_world, on_cyl + n_world * dist, dist);
    refresh(out);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

 private:
  void refresh(btManifoldResult* out) {
    if (manifold_->getNumContacts()) out->refreshContactPoints();
  }

  btPersistentManifold* manifold_ = nullptr;
  bool swapped_;
};

}  // namespace

btCollisionAlgorithm* SphereCylinderCreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                         const btCollisionObjectWrapper* body0,
                                                                         const btCollisionObjectWrapper* body1) {
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(SphereCylinderAlgorithm));
  // The dispatcher owns this memory, so the object must go back through it, not through delete.
  return new (mem) SphereCylinderAlgorithm(ci, body0, body1, m_swapped);
}

}  // namespace pf
