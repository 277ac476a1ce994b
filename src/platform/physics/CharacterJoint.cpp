#include "platform/physics/CharacterJoint.h"

#include "platform/physics/PhysicsInternal.h"

namespace gp {

btTypedConstraint* CharacterJoint::CreateConstraint(const JointFrames& f) const {
    // Bullet's cone twist also twists about the frame's X axis.
    auto* c = new btConeTwistConstraint(*f.bodyA, *f.bodyB, f.frameA, f.frameB);
    c->setLimit(glm::radians(swing1Limit), glm::radians(swing2Limit), glm::radians(twistLimit));
    return c;
}

}  // namespace gp
