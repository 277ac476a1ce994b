/*
 * Creates objects, attaches components, spreads the active state down the tree and moves objects
 * between scenes. Each object is owned by one scene, and moving it means releasing it there and
 * having the other adopt it. Attaching registers a component with the engine and then refreshes
 * its state, at once or when the construction scope ends. Destroy only hands over to the engine's
 * queues, so raw pointers stay valid while hooks run.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace gp {

namespace {
// A copy of a short list without a heap allocation when it is short.
template <class T>
class SmallCopy {
public:
    // Up to 16 elements stay inline, 17 or more go to the heap. Inline pointers start
    // uninitialised, so the caller must fill all n before reading any.
    explicit SmallCopy(size_t n) : _n(n) {
        if (n > kInline) _heap.resize(n);
    }
    T& operator[](size_t i) { return begin()[i]; }
    T* begin() { return _n > kInline ? _heap.data() : _inline; }
    T* end() { return begin() + _n; }

private:
    static constexpr size_t kInline = 16;
    size_t _n;
    T _inline[kInline];
    std::vector<T> _heap;
};
}  // namespace

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    GP_ASSERT(Engine::current, "objects are created inside a running engine");
    // Adopted straight into the parent's scene, so the SetParent below finds both in the same
    // scene and OnParentChanged has nothing to move.
    Scene* scene = parent ? parent->gameObject()->scene() : Engine::current->scenes().activeScene();
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject* go = owned.get();
    go->name = name;
    scene->Adopt(std::move(owned));
    if (parent) go->transform.SetParent(parent, false);
    return go;
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before anything else, since the hooks RefreshState may run can ask for the object.
    raw->_gameObject = this;
    if (_components.empty()) _components.reserve(4);  // most objects get a few: one allocation, not three
    _components.push_back(std::move(c));
    transform.ShapeChanged();
    Engine::current->Register(raw);
    if (Engine::current->_constructionDepth > 0) {
        // Held back until the outermost scope ends; EndConstruction clears the flag and calls
        // RefreshState then.
        raw->_constructing = true;
        Engine::current->Append(Engine::kConstructing, raw);
    } else {
        raw->RefreshState();
    }
}

bool GameObject::IsComponentDestroyed(const Component* c) { return c->_destroyed; }

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    PropagateActive();
}

void GameObject::PropagateActive() {
    Transform* p = transform.parent();
    // Active only if the object and every ancestor are. If the result is unchanged the walk stops:
    // a child switched off itself stays off when its parent is shown, and its subtree is not
    // visited.
    bool now = _activeSelf && (!p || p->gameObject()->_activeInHierarchy);
    if (now == _activeInHierarchy) return;
    _activeInHierarchy = now;
    // Copy: a hook may add components or children. Most objects have a few
    // of each, so the copy lives on the stack.
    SmallCopy<Component*> comps(_components.size());
    for (size_t i = 0; i < _components.size(); ++i) comps[i] = _components[i].get();
    // Own components before children, with the flag already updated, so hooks see the new state. A
    // component added by a hook is not in the copy; Attach refreshes it by itself.
    for (Component* c : comps) c->RefreshState();
    const std::vector<Transform*>& children = transform.children();
    SmallCopy<Transform*> kids(children.size());
    std::copy(children.begin(), children.end(), kids.begin());
    for (Transform* k : kids) k->gameObject()->PropagateActive();
}

// Losing the parent keeps the object in its scene; only a parent from another scene moves it.
void GameObject::OnParentChanged() {
    Transform* p = transform.parent();
    if (!p || p->gameObject()->_scene == _scene) return;
    // Follow the new parent into its scene, with the whole subtree.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (Transform* k : g->transform.children()) stack.push_back(k->gameObject());
    }
    Scene* target = p->gameObject()->_scene;
    for (GameObject* g : subtree) target->Adopt(g->_scene->Release(g));
}

void GameObject::Destroy(GameObject* go, float delay) {
    if (!go || !Engine::current) return;
    if (delay > 0) {
        // Not marked until it is due, so IsDestroyed stays false and the object runs on during the
        // delay.
        Engine::current->_delayedDestroys.push_back({Time::time() + delay, Ref<GameObject>(go)});
        return;
    }
    Engine::current->QueueDestroy(go);
}

// Nothing is marked here: the component keeps running and GetComponent finds it until the queue is
// flushed.
void GameObject::Destroy(Component* c) {
    if (c && Engine::current) Engine::current->QueueDestroy(c);
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go || !Engine::current) return;
    Transform* root = &go->transform;
    while (root->parent()) root = root->parent();
    GameObject* r = root->gameObject();
    Scene* persistent = Engine::current->scenes().persistentScene();
    if (r->_scene == persistent) return;
    std::vector<GameObject*> stack{r};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        // Children are collected before g changes scene, and each object is moved singly, as
        // scenes own objects one by one.
        for (Transform* k : g->transform.children()) stack.push_back(k->gameObject());
        persistent->Adopt(g->_scene->Release(g));
    }
}

GameObject* GameObject::Find(const std::string& name) {
    if (!Engine::current) return nullptr;
    auto& sm = Engine::current->scenes();
    // Any depth.
    auto search = [&](Scene* s) -> GameObject* {
        if (!s) return nullptr;
        for (GameObject* root : s->GetRootGameObjects()) {
            std::vector<GameObject*> stack{root};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                // Hidden and pending objects are passed over. The stack takes the last child
                // first, so of two siblings with the same name the later one is found. The
                // persistent scene is searched last.
                if (g->name == name && g->activeInHierarchy() && !g->_destroyPending) return g;
                for (Transform* k : g->transform.children()) stack.push_back(k->gameObject());
            }
        }
        return nullptr;
    };
    for (auto& s : sm.loadedScenes())
        if (GameObject* g = search(s.get())) return g;
    return search(sm.persistentScene());
}

}  // namespace gp
