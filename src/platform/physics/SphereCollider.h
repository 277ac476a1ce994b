/*
 * Adds a radius, 0.5 by default, to the collider base and describes a sphere.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace gp {

class SphereCollider : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);
    ColliderShape shape() const override;

private:
    float _radius = 0.5f;
};

}  // namespace gp
