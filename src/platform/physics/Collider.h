#pragma once
// Base of the shapes that take part in physics. A collider belongs to the
// nearest Rigidbody on its object or an ancestor; without one it is static
// (and follows its Transform when moved). Sizes are multiplied by the
// object's lossy scale. A trigger has no contact response; it reports
// OnTriggerEnter/Exit to the components of both objects after each step.
#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace gp {

class Rigidbody;
class PhysicsWorldImpl;
struct PhysicsObjectRec;

// Geometry of a collider in its object's local space, before scale.
struct ColliderShape {
    enum class Type { Sphere, Box, Capsule };
    Type type = Type::Sphere;
    glm::vec3 center{0.0f};
    float radius = 0.5f;   // sphere, capsule
    glm::vec3 size{1.0f};  // box, full size
    float height = 2.0f;   // capsule, end to end
    int direction = 1;     // capsule axis: 0 X, 1 Y, 2 Z
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    // Woken items fall through ground colliders inside the hole's opening
    // (PhysicsWorld::SetHoleOpening). Read every step.
    bool isGround = false;

    glm::vec3 center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    // The body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape as it is now.
    Bounds bounds() const;
    virtual ColliderShape shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Call after a size change so the physics shape is rebuilt.
    void ShapeChanged();
    glm::vec3 _center{0.0f};

private:
    friend class PhysicsWorldImpl;
    PhysicsWorldImpl* _world = nullptr;
    PhysicsObjectRec* _rec = nullptr;  // the body or ghost this collider is part of
    uint64_t _physSeq = 0;             // stable order for events and compounds
    bool _isTrigger = false;
    bool _warnedSize = false;
};

}  // namespace gp
