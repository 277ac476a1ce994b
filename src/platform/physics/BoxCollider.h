/*
 * Declares the box-shaped collider, whose full, unscaled size changes through a setter that
 * triggers ShapeChanged.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace gp {

class BoxCollider : public Collider {
public:
    glm::vec3 size() const { return _size; }
    void SetSize(const glm::vec3& size);
    ColliderShape shape() const override;

private:
    glm::vec3 _size{1.0f};
};

}  // namespace gp
