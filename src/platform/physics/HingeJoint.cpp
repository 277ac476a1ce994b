#include "platform/physics/HingeJoint.h"

#include "platform/physics/PhysicsInternal.h"

namespace gp {

btTypedConstraint* HingeJoint::CreateConstraint(const JointFrames& f) const {
    // Bullet hinges about the frame's Z axis; ours is X.
    btTransform xToZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto* c = new btHingeConstraint(*f.bodyA, *f.bodyB, f.frameA * xToZ, f.frameB * xToZ, false);
    if (useLimits) c->setLimit(glm::radians(limits.min), glm::radians(limits.max));
    return c;
}

}  // namespace gp
