#pragma once
// Everything the hole can swallow. Items register themselves while enabled;
// the registry is the only index of items.
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class Weapon;
class Rigidbody;
class Collider;

class SuckableItem : public Component {
public:
    static const std::vector<SuckableItem*>& Instances();

    Weapon* weapon = nullptr;
    Rigidbody* body = nullptr;
    std::vector<Collider*> Colliders;
    bool PhysicsEnabled = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetPhysicsEnabled();
};

}  // namespace gp
