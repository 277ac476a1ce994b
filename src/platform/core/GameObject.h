#pragma once
// A node of the scene: name, tag, layer, active flag, a Transform and a list
// of components. Created in the active scene; owned by its scene.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace gp {

class Component;
class Scene;
class Engine;

class GameObject : public Object {
public:
    // Created in the active scene, or in the parent's scene when a parent is given.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    ~GameObject() override;

    std::string tag = "Untagged";
    int layer = 0;
    Transform transform;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    Scene* scene() const { return _scene; }
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool IsDestroyed() const { return _destroyPending; }
    // Its destroy hooks are running: it is freed before anything else runs,
    // so work meant to keep it going (re-homing colliders, say) can be skipped.
    bool IsBeingTornDown() const { return _tearingDown; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* c = owned.get();
        Attach(std::move(owned));
        return c;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !IsComponentDestroyed(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !IsComponentDestroyed(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform.children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Deferred to the end of the frame (or after `delay` scaled seconds).
    static void Destroy(GameObject* go, float delay = 0.0f);
    static void Destroy(Component* c);
    // Moves the object's root to the scene that survives loads.
    static void DontDestroyOnLoad(GameObject* go);
    // First active object with this name in any loaded scene.
    static GameObject* Find(const std::string& name);

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;
    GameObject() : transform(this) {}
    void Attach(std::unique_ptr<Component> c);
    static bool IsComponentDestroyed(const Component* c);
    void OnParentChanged();
    void PropagateActive();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = ComponentCast<T>(c.get()); t && !IsComponentDestroyed(c.get())) out.push_back(t);
        for (Transform* c : transform.children()) c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Scene* _scene = nullptr;
    size_t _sceneIndex = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _tearingDown = false;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

// Shows or hides an object held by a weak handle; nothing when it is gone.
inline void SetActive(const Ref<GameObject>& r, bool on) {
    if (GameObject* g = r.get()) g->SetActive(on);
}

}  // namespace gp
