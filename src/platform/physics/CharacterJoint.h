#pragma once
#include "platform/physics/Joint.h"

namespace gp {

// A ball joint for ragdolls: twist about `axis` and swing of that axis
// within a cone. Limits are half-angles in degrees.
class CharacterJoint : public Joint {
public:
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
    float twistLimit = 20.0f;

protected:
    btTypedConstraint* CreateConstraint(const JointFrames& frames) const override;
};

}  // namespace gp
