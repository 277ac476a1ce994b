/*
 * Holds a capsule's radius, height and axis and packs them into a ColliderShape; setters call
 * ShapeChanged only when a value really differs.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Log.h"

namespace gp {

void CapsuleCollider::SetRadius(float radius) {
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == _height) return;
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // A refused axis leaves the old one in place, since the value is later used as a vector index.
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider direction must be 0, 1 or 2, not " + std::to_string(axis));
        return;
    }
    if (axis == _direction) return;
    _direction = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Capsule;
    s.center = _center;
    s.radius = _radius;
    s.height = _height;
    s.direction = _direction;
    return s;
}

}  // namespace gp
