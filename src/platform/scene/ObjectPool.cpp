/*
 * Keeps the instances of every pool in one flat list, each entry marked idle or in use. Spawn
 * hands out an idle entry or has Prefabs build a new object; Despawn sets a timer that ends in
 * ReturnNow, which switches the object off and parks it under the pool's own transform. Entries
 * hold Ref handles that go null when their object is destroyed, so Spawn purges those before it
 * searches.
 */
#include "platform/scene/ObjectPool.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"
#include "platform/scene/Prefabs.h"

namespace gp {

ObjectPool* ObjectPool::instance = nullptr;
GP_ON_SHUTDOWN({ ObjectPool::instance = nullptr; });

void ObjectPool::Awake() {
    // The first pool to wake stays the shared one; a later pool does not replace it.
    if (!instance) instance = this;
}

void ObjectPool::OnDestroy() {
    if (instance == this) instance = nullptr;
}

ObjectPool::Item* ObjectPool::FindItem(const GameObject* go) {
    for (auto& it : _items)
        if (it.go.get() == go) return &it;
    return nullptr;
}
const ObjectPool::Item* ObjectPool::FindItem(const GameObject* go) const {
    for (auto& it : _items)
        if (it.go.get() == go) return &it;
    return nullptr;
}

GameObject* ObjectPool::Spawn(const std::string& poolName, const glm::vec3& position, const glm::quat& rotation,
                              Transform* parent) {
    // Forget instances destroyed with their parents.
    _items.erase(std::remove_if(_items.begin(), _items.end(), [](const Item& i) { return !i.go; }), _items.end());
    for (auto& it : _items) {
        if (it.pool != poolName || !it.idle) continue;
        GameObject* go = it.go.get();
        it.idle = false;
        // Parent first, then the world pose, then activation, so whatever runs on activation finds
        // the object already in place.
        go->transform.SetParent(parent ? parent : &transform(), false);
        go->transform.SetPosition(position);
        go->transform.SetRotation(rotation);
        go->SetActive(true);
        return go;
    }
    GameObject* go = Prefabs::Instantiate(poolName, position, rotation, parent ? parent : &transform());
    if (!go) return nullptr;
    _items.push_back({Ref<GameObject>(go), poolName, false, false});
    return go;
}

void ObjectPool::Despawn(GameObject* go, float delay) {
    Item* it = FindItem(go);
    if (!it) {
        if (go) GameObject::Destroy(go, delay);  // not ours: plain destroy
        return;
    }
    if (it->idle || it->despawnPending) return;
    it->despawnPending = true;
    // The timer holds a Ref, not the raw pointer, so an object destroyed during the delay is
    // skipped.
    Ref<GameObject> ref(go);
    Invoke("Despawn" + std::to_string(++_despawnSeq), delay, [this, ref] {
        if (GameObject* g = ref.get()) ReturnNow(g);
    });
}

void ObjectPool::ReturnNow(GameObject* go) {
    Item* it = FindItem(go);
    if (!it || it->idle) return;
    it->idle = true;
    it->despawnPending = false;
    go->SetActive(false);
    go->transform.SetParent(&transform(), false);
}

bool ObjectPool::IsSpawned(const GameObject* go) const {
    const Item* it = FindItem(go);
    return it && !it->idle;
}

size_t ObjectPool::IdleCount(const std::string& poolName) const {
    size_t n = 0;
    // Dead handles stay listed until the next Spawn, hence the check of it.go.
    for (auto& it : _items) n += (it.pool == poolName && it.idle && it.go) ? 1 : 0;
    return n;
}

}  // namespace gp
