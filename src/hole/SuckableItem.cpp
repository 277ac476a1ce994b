#include "hole/SuckableItem.h"

#include <algorithm>

#include "hole/Weapon.h"
#include "platform/core/StaticReset.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace gp {

namespace {
std::vector<SuckableItem*> g_items;  // enabled items, in enable order
constexpr int kWokenLayer = 6;
}  // namespace
GP_ON_SHUTDOWN({ g_items.clear(); });

const std::vector<SuckableItem*>& SuckableItem::Instances() { return g_items; }

void SuckableItem::Awake() {
    GameObject* go = gameObject();
    weapon = go->GetComponentInChildren<Weapon>(true);
    body = go->GetComponentInChildren<Rigidbody>(true);
    Colliders = go->GetComponentsInChildren<Collider>(true);
}

void SuckableItem::OnEnable() {
    if (std::find(g_items.begin(), g_items.end(), this) == g_items.end()) g_items.push_back(this);
}

void SuckableItem::OnDisable() {
    // Each item is listed once; a teardown disables them oldest first, so this stays cheap.
    auto it = std::find(g_items.begin(), g_items.end(), this);
    if (it != g_items.end()) g_items.erase(it);
}

void SuckableItem::SetPhysicsEnabled() {
    if (PhysicsEnabled) return;
    PhysicsEnabled = true;
    if (body) {
        GameObject* bodyGo = body->gameObject();
        bodyGo->layer = kWokenLayer;
        if (Transform* parent = bodyGo->transform.parent()) parent->gameObject()->layer = kWokenLayer;
    }
    for (Collider* c : Colliders)
        if (c) c->gameObject()->layer = kWokenLayer;
    if (body) {
        body->SetIsKinematic(false);
        body->WakeUp();
    }
}

}  // namespace gp
