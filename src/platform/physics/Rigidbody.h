#pragma once
// A simulated body. Its colliders are the enabled, non-trigger colliders on
// its object and descendants that have no nearer Rigidbody. Dynamic bodies
// write their pose to the Transform after each step; kinematic bodies follow
// their Transform (or MovePosition/MoveRotation) and push dynamic ones.
// The centre of mass is the body's frame: the object's origin, or the
// collider's centre when the body has exactly one collider.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace gp {

class PhysicsWorldImpl;
struct BodyRec;

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return _mass; }
    void SetMass(float mass);  // kilograms, > 0
    bool isKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return _useGravity; }
    void SetUseGravity(bool use);
    // Velocity lost per second, as a fraction: v' = -drag v.
    float drag() const { return _drag; }
    void SetDrag(float drag);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    RigidbodyConstraints constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // m/s and rad/s in world space. Setting them on a kinematic body has no
    // effect: its velocity comes from its motion.
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);

    // Pose of the body's object as the physics world has it.
    glm::vec3 position() const;
    glm::quat rotation() const;

    // Ignored by kinematic bodies. Wakes a sleeping body.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // Applied at the next step: a kinematic body sweeps there (pushing what it
    // meets), a dynamic body is placed there.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorldImpl;
    PhysicsWorldImpl* _world = nullptr;
    BodyRec* _rec = nullptr;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _isKinematic = false;
    bool _useGravity = true;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    // Used while no physics body exists (no world, or not built yet).
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    bool _hasMovePosition = false;
    bool _hasMoveRotation = false;
    glm::vec3 _movePosition{0.0f};
    glm::quat _moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _warnedInput = false;
    bool WarnBadInput(const char* what);
};

}  // namespace gp
