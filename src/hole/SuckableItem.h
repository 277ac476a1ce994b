#pragma once
// Everything the hole can swallow. Items register themselves while enabled;
// the registry is the only index of items.
#include <cstddef>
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
    Rigidbody* body = nullptr;  // the first body below the root, found at creation
    std::vector<Collider*> Colliders;  // on this item's own tree, found at creation
    bool PhysicsEnabled = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetPhysicsEnabled();

private:
    size_t _slot = 0;  // index in the registry while listed
    bool Listed() const;
};

}  // namespace gp
