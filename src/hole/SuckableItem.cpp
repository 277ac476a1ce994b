/*
 * Keeps the list of enabled items and wakes an item's physics on request. Enabling appends and
 * disabling only blanks a slot; Instances() closes the gaps and renumbers, so each listed item's
 * `_slot` stays its true index.
 */
#include "hole/SuckableItem.h"

#include <algorithm>

#include "hole/Weapon.h"
#include "platform/core/StaticReset.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace gp {

namespace {
// Enabled items, in enable order. A disabled item leaves a null slot that the
// next Instances() closes up, so a teardown of thousands stays linear.
std::vector<SuckableItem*> g_items;
bool g_holes = false;
constexpr int kWokenLayer = 6;
}  // namespace
GP_ON_SHUTDOWN({
    g_items.clear();
    g_holes = false;
});

// Free of nulls when returned, but an item disabled during a walk leaves one behind, and one
// enabled may reallocate the list.
const std::vector<SuckableItem*>& SuckableItem::Instances() {
    if (g_holes) {
        g_holes = false;
        size_t out = 0;
        for (SuckableItem* item : g_items)
            if (item) {
                item->_slot = out;
                g_items[out++] = item;
            }
        g_items.resize(out);
    }
    return g_items;
}

bool SuckableItem::Listed() const {
    // The pointer is compared because `_slot` starts at 0 and goes stale after a disable, when it
    // may name another item's place.
    return _slot < g_items.size() && g_items[_slot] == this;
}

void SuckableItem::Awake() {
    GameObject* go = gameObject();
    weapon = go->GetComponentInChildren<Weapon>(true);
    body = go->GetComponentInChildren<Rigidbody>(true);
    Colliders = go->GetComponentsInChildren<Collider>(true);
}

void SuckableItem::OnEnable() {
    if (Listed()) return;
    _slot = g_items.size();
    g_items.push_back(this);
}

void SuckableItem::OnDisable() {
    if (!Listed()) return;
    g_items[_slot] = nullptr;
    g_holes = true;
}

void SuckableItem::SetPhysicsEnabled() {
    // One way: nothing here sets the flag back, so repeated calls cost nothing.
    if (PhysicsEnabled) return;
    PhysicsEnabled = true;
    if (body) {
        GameObject* bodyGo = body->gameObject();
        bodyGo->layer = kWokenLayer;
        if (Transform* parent = bodyGo->transform.parent()) parent->gameObject()->layer = kWokenLayer;
    }
    for (Collider* c : Colliders)
        if (c) c->gameObject()->layer = kWokenLayer;
    // Layers come first, so the body is already on its new layer when it turns dynamic.
    if (body) {
        body->SetIsKinematic(false);
        body->WakeUp();
    }
}

}  // namespace gp
