#pragma once
// A placeholder in level layouts that becomes a weapon of its kind.
#include "hole/WeaponType.h"
#include "platform/core/Component.h"

namespace gp {

class WeaponSpawner : public Component {
public:
    WeaponType type = WeaponType::Bullet;
    GameObject* spawned = nullptr;  // valid for the frame it was made
    void Awake() override;
};

}  // namespace gp
