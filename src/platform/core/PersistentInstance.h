#pragma once
// Components that exist once for the whole run (services, managers): the
// first one claims its slot and survives scene loads, a later copy destroys
// itself.
#include <functional>

#include "platform/core/GameObject.h"

namespace gp {

// False for a copy, which is already on its way out. `keep` and `drop`
// stand in for the two scene steps where a test has no scene.
template <class T>
bool ClaimPersistentInstance(T*& slot, T* self, const std::function<void()>& keep = {},
                             const std::function<void()>& drop = {}) {
    GameObject* go = self->gameObject();
    if (slot && slot != self) {
        if (drop) drop();
        else if (go) GameObject::Destroy(go);
        return false;
    }
    slot = self;
    if (keep) keep();
    else if (go) GameObject::DontDestroyOnLoad(go);
    return true;
}

}  // namespace gp
