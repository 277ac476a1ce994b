#include "hole/WeaponSpawner.h"

#include "platform/core/Log.h"
#include "platform/scene/Prefabs.h"
#include "services/ABTest.h"
#include "session/GameManager.h"

namespace gp {

float WeaponSpawner::NewItemSizeFactor(WeaponType t) {
    static constexpr float kFactors[kWeaponRows] = {1.0f,  1.0f, 0.73f, 0.78f, 0.8f,  0.645f,
                                                    0.58f, 0.6f, 0.7f,  0.85f, 0.975f};
    int i = static_cast<int>(t);
    return (i >= 0 && i < kWeaponRows) ? kFactors[i] : 1.0f;
}

void WeaponSpawner::Awake() {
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
    if (ABTest::instance && ABTest::instance->newItemsSizesProgression)
        go->transform.localScale *= NewItemSizeFactor(type);
    spawned = go;
}

}  // namespace gp
