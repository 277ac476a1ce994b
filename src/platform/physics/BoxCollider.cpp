/*
 * Stores the box's size and reports it as a ColliderShape; a changed size goes through
 * ShapeChanged, an equal one doesn't.
 */
#include "platform/physics/BoxCollider.h"

namespace gp {

void BoxCollider::SetSize(const glm::vec3& size) {
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.type = ColliderShape::Type::Box;
    s.center = _center;
    s.size = _size;
    return s;
}

}  // namespace gp
