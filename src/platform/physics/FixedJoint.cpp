/*
 * Builds a Bullet six-axis constraint with no freedom left.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/physics/PhysicsInternal.h"

namespace gp {

btTypedConstraint* FixedJoint::CreateConstraint(const JointFrames& f) const {
    auto* c = new btGeneric6DofSpring2Constraint(*f.bodyA, *f.bodyB, f.frameA, f.frameB);
    // Equal limits lock an axis: 0 to 2 translate, 3 to 5 rotate.
    for (int axis = 0; axis < 6; ++axis) c->setLimit(axis, 0, 0);
    return c;
}

}  // namespace gp
