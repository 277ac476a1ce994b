/*
 * Ties a collider's lifetime and edits to the physics world and computes its world bounds.
 * Enabling registers it with the current world; later edits are forwarded only while both _world
 * and _rec are set, and otherwise just update the fields.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gp {

Collider::~Collider() {
    if (_world && _rec) _world->RemoveCollider(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld::current) PhysicsWorld::current->impl().AddCollider(this);
}

void Collider::OnDisable() {
    if (_world && _rec) _world->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == _isTrigger) return;
    _isTrigger = trigger;
    if (_world && _rec) _world->ColliderTriggerChanged(this);
}

void Collider::SetCenter(const glm::vec3& center) {
    if (center == _center) return;
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_world && _rec) _world->ColliderChanged(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (_rec) {
        // isGhost tells which record type _rec points to, so it must be tested before either
        // unchecked cast.
        if (_rec->isGhost) return static_cast<GhostRec*>(_rec)->attached;
        return static_cast<BodyRec*>(_rec)->rigidbody;
    }
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

Bounds Collider::bounds() const {
    ColliderShape s = shape();
    const Transform& t = transform();
    glm::vec3 scale = glm::abs(t.lossyScale());
    glm::quat rot = t.rotation();
    Bounds b;
    b.center = t.position() + rot * (s.center * t.lossyScale());
    glm::mat3 m = glm::mat3_cast(rot);
    glm::mat3 absM;
    // Absolute rotation entries turn local half-extents into an axis-aligned box: (1, 0.5, 0.5)
    // turned 90 degrees about Z gives (0.5, 1, 0.5).
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) absM[c][r] = std::fabs(m[c][r]);
    switch (s.type) {
    case ColliderShape::Type::Sphere:
        b.extents = glm::vec3(std::fabs(s.radius) * std::max(scale.x, std::max(scale.y, scale.z)));
        break;
    case ColliderShape::Type::Box: b.extents = absM * (glm::abs(s.size) * 0.5f * scale); break;
    case ColliderShape::Type::Capsule: {
        int d = std::clamp(s.direction, 0, 2);
        float across = d == 0 ? std::max(scale.y, scale.z) : d == 1 ? std::max(scale.x, scale.z) : std::max(scale.x, scale.y);
        float r = std::fabs(s.radius) * across;
        // Half the straight section without caps, at least zero. Height 2 and radius 0.5 give 0.5,
        // and adding r back makes the extent 1.
        float half = std::max(std::fabs(s.height) * scale[d] * 0.5f - r, 0.0f);
        glm::vec3 axis(0.0f);
        axis[d] = half;
        b.extents = absM * axis + glm::vec3(r);
        break;
    }
    }
    return b;
}

}  // namespace gp
