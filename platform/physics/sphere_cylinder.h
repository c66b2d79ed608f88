#pragma once
// Exact contact between a sphere and a cylinder. Bullet's general convex test gives a ball
// touching a pin a contact normal a little off the board plane; ball-to-ball hits then
// amplify that tilt until balls leave the board. Here the normal of a ball beside a pin
// lies exactly in the plane.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

namespace pf {

struct SphereCylinderCreateFunc : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override;
};

}  // namespace pf
