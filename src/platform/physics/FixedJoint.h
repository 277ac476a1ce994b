#pragma once
#include "platform/physics/Joint.h"

namespace gp {

// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {
protected:
    btTypedConstraint* CreateConstraint(const JointFrames& frames) const override;
};

}  // namespace gp
