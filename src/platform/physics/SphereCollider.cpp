/*
 * Stores a sphere's radius, reports real changes through ShapeChanged and builds its shape
 * description afresh on request.
 */
#include "platform/physics/SphereCollider.h"

namespace gp {

void SphereCollider::SetRadius(float radius) {
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Sphere;
    s.center = _center;
    s.radius = _radius;
    return s;
}

}  // namespace gp
