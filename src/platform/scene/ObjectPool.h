#pragma once
// Pooled effects and projectiles: spawn by pool name (a template name), return
// after a delay. A pool lives in the level scene and dies with it.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class ObjectPool : public Component {
public:
    static ObjectPool* instance;
    void Awake() override;
    void OnDestroy() override;

    // Reuses an idle instance or makes a new one; null when the template is unknown.
    GameObject* Spawn(const std::string& poolName, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent = nullptr);
    // Returns the object to its pool after `delay` scaled seconds. A second
    // despawn of the same object while one is pending, or of an idle one, is ignored.
    void Despawn(GameObject* go, float delay = 0);
    bool IsSpawned(const GameObject* go) const;
    size_t IdleCount(const std::string& poolName) const;

private:
    struct Item {
        Ref<GameObject> go;
        std::string pool;
        bool idle = false;
        bool despawnPending = false;
    };
    Item* FindItem(const GameObject* go);
    const Item* FindItem(const GameObject* go) const;
    void ReturnNow(GameObject* go);
    std::vector<Item> _items;
    uint64_t _despawnSeq = 0;
};

}  // namespace gp
