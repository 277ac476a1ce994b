#pragma once
// A placeholder in level layouts that becomes a weapon of its kind when it is
// created.
#include "hole/WeaponType.h"
#include "platform/core/Component.h"

namespace gp {

class WeaponSpawner : public Component {
public:
    WeaponType type = WeaponType::Bullet;
    Ref<GameObject> spawned;  // what Awake made; null when nothing was made or it is gone
    void Awake() override;

    // Scale factor of newer item sizes for a kind (1 for an unknown kind).
    static float NewItemSizeFactor(WeaponType t);
};

}  // namespace gp
