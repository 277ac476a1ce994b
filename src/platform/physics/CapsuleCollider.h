#pragma once
#include "platform/physics/Collider.h"

namespace gp {

class CapsuleCollider : public Collider {
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);
    // End to end, caps included; never less than twice the radius.
    float height() const { return _height; }
    void SetHeight(float height);
    // Axis of the capsule: 0 X, 1 Y, 2 Z.
    int direction() const { return _direction; }
    void SetDirection(int axis);
    ColliderShape shape() const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace gp
