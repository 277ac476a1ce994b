#pragma once
// Joins the Rigidbody on this object to connectedBody (or to its current
// place in the world when connectedBody is null). The joint is built at the
// first step after it is enabled, from the poses the bodies have then; the
// fields below are read at that moment. Anchor and axis are in this object's
// local space.
#include <limits>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class btTypedConstraint;
class btRigidBody;

namespace gp {

class Rigidbody;
class PhysicsWorldImpl;
struct JointRec;
struct JointFrames;

class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    glm::vec3 anchor{0.0f};
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    // When set, connectedAnchor is computed so the bodies keep their pose.
    bool autoConfigureConnectedAnchor = true;
    glm::vec3 connectedAnchor{0.0f};  // in connectedBody's local space (world when none)
    // Newtons; the joint breaks (and destroys itself) above it.
    float breakForce = std::numeric_limits<float>::infinity();
    bool enableCollision = false;  // between the two joined bodies

    bool IsBroken() const { return _broken; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    friend class PhysicsWorldImpl;
    // frames: the joint frame (X along axis) in each body's physics frame.
    virtual btTypedConstraint* CreateConstraint(const JointFrames& frames) const = 0;

private:
    PhysicsWorldImpl* _world = nullptr;
    JointRec* _rec = nullptr;
    bool _broken = false;
};

}  // namespace gp
