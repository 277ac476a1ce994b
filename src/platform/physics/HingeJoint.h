#pragma once
#include "platform/physics/Joint.h"

namespace gp {

struct JointLimits {
    float min = 0.0f;  // degrees
    float max = 0.0f;
};

// Rotation about `axis` only.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;

protected:
    btTypedConstraint* CreateConstraint(const JointFrames& frames) const override;
};

}  // namespace gp
