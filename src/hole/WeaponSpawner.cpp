/*
 * On waking, a spawner puts its kind's template at its own pose and under its own parent, and
 * keeps the result in spawned.
 */
#include "hole/WeaponSpawner.h"

#include "hole/WeaponKinds.h"
#include "platform/core/Log.h"
#include "platform/scene/Prefabs.h"
#include "services/ABTest.h"
#include "session/GameManager.h"

namespace gp {

float WeaponSpawner::NewItemSizeFactor(WeaponType t) {
    return WeaponKinds::Row(static_cast<int>(t)).spawnScale;
}

void WeaponSpawner::Awake() {
    // Cleared first, so each early return leaves it null.
    spawned.reset();
    GameManager* gm = GameManager::gm;
    std::string templateName = gm ? gm->FetchWeaponByType(type) : std::string();
    if (templateName.empty()) {
        Log::Warning(std::string("WeaponSpawner '") + gameObject()->name + "': no template for weapon type " +
                     WeaponTypeName(type) + "; nothing spawned");
        return;
    }
    const Transform& t = transform();
    GameObject* go = Prefabs::Instantiate(templateName, t.position(), t.rotation(), t.parent());
    if (!go) return;  // Prefabs has logged the unknown name
    // The factor multiplies the template's own scale: a template at 2 with a spawnScale of 1.5
    // ends at 3.
    if (ABTest::instance && ABTest::instance->newItemsSizesProgression)
        go->transform.SetLocalScale(go->transform.localScale() * NewItemSizeFactor(type));
    spawned = go;
}

}  // namespace gp
