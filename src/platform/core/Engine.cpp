#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"

namespace gp {

Engine* Engine::current = nullptr;

Engine::Engine() {
    GP_ASSERT(!current, "one game at a time");
    current = this;
    Time::Reset();
}

Engine::~Engine() {
    _shuttingDown = true;
    _scenes.DestroyAll(*this);
    _scheduler.Clear();
    StaticReset::RunAll();
    Time::Reset();
    current = nullptr;
}

size_t Engine::ComponentCount() const {
    size_t n = _incoming.size();
    for (Component* c : _components) n += c ? 1 : 0;
    return n;
}

void Engine::Register(Component* c) {
    c->_seq = ++_componentSeq;
    _incoming.push_back(c);
}

void Engine::Unregister(Component* c) {
    // Slots are looked up by a linear scan of the incoming list only; the main
    // list is cleared through the flag set at destroy time.
    auto it = std::find(_incoming.begin(), _incoming.end(), c);
    if (it != _incoming.end()) {
        _incoming.erase(it);
    } else {
        for (auto& slot : _components)
            if (slot == c) {
                slot = nullptr;
                break;
            }
    }
    auto ct = std::find(_constructing.begin(), _constructing.end(), c);
    if (ct != _constructing.end()) *ct = nullptr;
    _componentsDirty = true;
}

void Engine::MergeIncoming() {
    if (_componentsDirty) {
        _components.erase(std::remove(_components.begin(), _components.end(), nullptr), _components.end());
        _componentsDirty = false;
    }
    if (_incoming.empty()) return;
    auto less = [](const Component* a, const Component* b) {
        int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
        return oa != ob ? oa < ob : a->_seq < b->_seq;
    };
    std::stable_sort(_incoming.begin(), _incoming.end(), less);
    std::vector<Component*> merged;
    merged.reserve(_components.size() + _incoming.size());
    std::merge(_components.begin(), _components.end(), _incoming.begin(), _incoming.end(),
               std::back_inserter(merged), less);
    _components.swap(merged);
    _incoming.clear();
}

template <class F>
void Engine::ForEachLive(F&& f) {
    size_t n = _components.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = _components[i];
        if (c && c->_live && !c->_destroyed) f(c);
    }
}

void Engine::Frame(float unscaledDt) {
    GP_ASSERT(!_inFrame, "Engine::Frame is not re-entrant");
    if (_inFrame) return;
    GP_ASSERT(std::isfinite(unscaledDt) && unscaledDt >= 0, "frame delta must be finite and >= 0");
    if (!std::isfinite(unscaledDt) || unscaledDt < 0) unscaledDt = 0;
    _inFrame = true;
    float dt = Time::BeginFrame(unscaledDt);

    // 1. input
    for (auto& h : preFrame) h();

    // 2. fixed steps
    MergeIncoming();
    _fixedAccumulator += dt;
    float step = Time::fixedDeltaTime();
    int steps = 0;
    while (_fixedAccumulator >= step - 1e-7 && steps < maxFixedStepsPerFrame) {
        _fixedAccumulator -= step;
        ++steps;
        Time::SetInFixedStep(true);
        ForEachLive([](Component* c) {
            if (c->_started) c->FixedUpdate();
        });
        for (auto& h : physicsStep) h(step);
        Time::SetInFixedStep(false);
    }
    if (steps == maxFixedStepsPerFrame) _fixedAccumulator = std::fmin(_fixedAccumulator, step);

    // 3. Start, then Update
    ForEachLive([](Component* c) {
        if (!c->_started) {
            c->_started = true;
            c->Start();
        }
    });
    ForEachLive([](Component* c) {
        if (c->_started) c->Update();
    });

    // 4. delayed calls, routines, delayed destroys
    _scheduler.RunInvokes();
    _scheduler.RunRoutines();
    if (!_delayedDestroys.empty()) {
        double now = Time::time();
        std::vector<DelayedDestroy> keep;
        for (auto& d : _delayedDestroys) {
            if (d.due <= now) {
                if (GameObject* g = d.target.get()) QueueDestroy(g);
            } else if (d.target) {
                keep.push_back(d);
            }
        }
        _delayedDestroys.swap(keep);
    }

    // 5. tweens
    for (auto& h : tweenUpdate) h(dt, unscaledDt);

    // 6. LateUpdate
    ForEachLive([](Component* c) {
        if (c->_started) c->LateUpdate();
    });

    // 7. render
    for (auto& h : render) h();

    // 8. end of frame
    FlushDestroys();
    _scenes.Process(*this);
    FlushDestroys();
    for (auto& h : endOfFrame) h();
    _inFrame = false;
}

void Engine::QueueDestroy(GameObject* go) {
    if (go->_destroyPending) return;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->_destroyPending = true;
        for (Transform* k : g->transform.children()) stack.push_back(k->gameObject());
    }
    _destroyQueue.push_back(Ref<GameObject>(go));
}

void Engine::QueueDestroy(Component* c) { _componentDestroyQueue.push_back(Ref<Component>(c)); }

void Engine::FlushDestroys() {
    // Hooks may destroy more; keep going until quiet (bounded against ping-pong).
    for (int round = 0; round < 64 && (!_destroyQueue.empty() || !_componentDestroyQueue.empty()); ++round) {
        std::vector<Ref<Component>> comps;
        comps.swap(_componentDestroyQueue);
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyComponentNow(c);
        std::vector<Ref<GameObject>> gos;
        gos.swap(_destroyQueue);
        for (auto& r : gos)
            if (GameObject* g = r.get()) DestroyNow(g);
    }
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->_destroyed) return;
    if (c->_live) {
        c->_live = false;
        c->OnDisable();
    }
    if (c->_awoken) c->OnDestroy();
    c->_destroyed = true;
    _scheduler.StopAllRoutines(c);
    _scheduler.CancelInvoke(c, nullptr);
    GameObject* go = c->_gameObject;
    auto& list = go->_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            std::unique_ptr<Component> dead = std::move(*it);
            list.erase(it);
            break;  // `dead` frees the component here
        }
}

void Engine::DestroyNow(GameObject* go) {
    if (!go || !go->_scene) return;
    // Whole subtree, parents before children.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->_destroyPending = true;
        order.push_back(g);
        auto& kids = g->transform.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    std::vector<Ref<GameObject>> refs(order.begin(), order.end());
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        std::vector<Component*> comps;
        for (auto& c : g->_components) comps.push_back(c.get());
        for (Component* c : comps)
            if (c->_live) {
                c->_live = false;
                c->OnDisable();
            }
        for (Component* c : comps) {
            if (c->_awoken && !c->_destroyed) c->OnDestroy();
            c->_destroyed = true;
            _scheduler.StopAllRoutines(c);
            _scheduler.CancelInvoke(c, nullptr);
        }
    }
    // Free leaves first so no destructor sees a dangling parent.
    if (GameObject* root = refs.front().get()) root->transform.DetachFromParent();
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        GameObject* g = it->get();
        if (!g || !g->_scene) continue;
        for (Transform* k : g->transform._children) k->_parent = nullptr;
        g->transform._children.clear();
        g->transform.DetachFromParent();
        std::unique_ptr<GameObject> dead = g->_scene->Release(g);
        dead.reset();
    }
}

void Engine::ApplicationPause(bool paused) {
    MergeIncoming();
    ForEachLive([&](Component* c) { c->OnApplicationPause(paused); });
}
void Engine::ApplicationFocus(bool focused) {
    MergeIncoming();
    ForEachLive([&](Component* c) { c->OnApplicationFocus(focused); });
}
void Engine::ApplicationQuit() {
    MergeIncoming();
    ForEachLive([](Component* c) { c->OnApplicationQuit(); });
}

Engine::ConstructionScope::ConstructionScope() { ++Engine::current->_constructionDepth; }
Engine::ConstructionScope::~ConstructionScope() {
    if (--Engine::current->_constructionDepth == 0) Engine::current->EndConstruction();
}

void Engine::EndConstruction() {
    std::vector<Component*> list;
    list.swap(_constructing);
    for (Component* c : list)
        if (c) c->_constructing = false;
    for (Component* c : list)
        if (c) c->RefreshState();
}

}  // namespace gp
