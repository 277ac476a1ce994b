/*
 * Runs the game frame and controls when components start, run and die. A new component goes on the
 * incoming list, is merged in execution order into the list of all components and, once live, into
 * the lists of the hooks it wants, which each pass walks by index. Leaving a list only clears a
 * slot, and Compact closes the gaps between passes. Destroys asked for during a frame are queued
 * and carried out at its end, hooks first and memory after, so the pointers a pass holds stay
 * good.
 */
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
    // Scenes go first, while `current`, the scheduler and the static state still exist, because
    // destroy hooks may use them. `current` is cleared last; from then on GameObject::Destroy does
    // nothing.
    _scenes.DestroyAll(*this);
    _scheduler.Clear();
    StaticReset::RunAll();
    Time::Reset();
    current = nullptr;
}

// A registered component is on exactly one of these two lists, so none is counted twice. Null
// slots belong to components already unregistered.
size_t Engine::ComponentCount() const {
    size_t n = 0;
    for (List l : {kIncoming, kAll})
        for (Component* c : _lists[l]) n += c ? 1 : 0;
    return n;
}

// The slot remembers the index so that Unregister needs no search. There is one slot per list, so
// a component may be on a given list only once at a time.
void Engine::Append(List list, Component* c) {
    c->_slot[list] = static_cast<int32_t>(_lists[list].size());
    _lists[list].push_back(c);
}

void Engine::Register(Component* c) {
    // Creation number, the tie-break in Before for components of equal execution order.
    c->_seq = ++_componentSeq;
    Append(kIncoming, c);
}

void Engine::Unregister(Component* c) {
    for (int l = 0; l < kListCount; ++l) {
        int32_t i = c->_slot[l];
        if (i < 0) continue;
        // Cleared, not erased: erasing would shift later entries under a pass that walks this list
        // by index and make their stored slots wrong.
        _lists[l][static_cast<size_t>(i)] = nullptr;
        c->_slot[l] = -1;
        _holes[l] = true;
    }
}

void Engine::MayStart(const Component* c) {
    _startPending = true;
    int32_t slot = c->_slot[kAll];
    // With _startFrom at 10, a component at slot 4 turning live lowers it to 4, so the next Start
    // pass covers it. One not yet in kAll has slot -1 and needs nothing here, as MergeIncoming
    // sets the range when it adds it.
    if (slot >= 0 && static_cast<size_t>(slot) < _startFrom) _startFrom = static_cast<size_t>(slot);
}

// Closes the gaps in place, keeping the order, and drops components that no longer want the list's
// hook. It moves entries, so it must not run on a list that is being walked.
void Engine::Compact(List list) {
    if (!_holes[list]) return;
    _holes[list] = false;
    auto& v = _lists[list];
    size_t out = 0;
    size_t startFrom = _startFrom;
    for (size_t i = 0; i < v.size(); ++i) {
        Component* c = v[i];
        // _startFrom has to follow its element. For [A, null, B, C] with _startFrom 2, B moves to
        // index 1 and so does _startFrom. If it was 4, past the end, the loop never meets it and
        // the min below makes it 3, the new size.
        if (list == kAll && i == _startFrom) startFrom = out;
        if (!c) continue;
        bool keep = list == kFixed    ? c->_wantsFixed
                    : list == kUpdate ? c->_wantsUpdate
                    : list == kLate   ? c->_wantsLate
                                      : true;
        if (!keep) {
            c->_slot[list] = -1;
            continue;
        }
        c->_slot[list] = static_cast<int32_t>(out);
        v[out++] = c;
    }
    if (list == kAll) _startFrom = std::min(startFrom, out);
    v.resize(out);
}

// Lower order runs first, then the older component: order -10 goes before order 0 whatever their
// age, and two of order 0 run as created. It reads fields of both, so lists being sorted or merged
// must hold no null.
bool Engine::Before(const Component* a, const Component* b) {
    return a->_order != b->_order ? a->_order < b->_order : a->_seq < b->_seq;
}

// A type known to leave a hook to the base skips that hook's list: the base
// call would only take it off again.
void Engine::SkipBaseHooks(Component& c) {
    unsigned base = BaseHooksOf(c);
    if (base & kBaseFixed) c._wantsFixed = false;
    if (base & kBaseUpdate) c._wantsUpdate = false;
    if (base & kBaseLate) c._wantsLate = false;
}

// Moves the incoming components into the running lists. Compacting comes first because the merges
// compare and renumber entries and can't meet a null.
void Engine::MergeIncoming() {
    for (int l = 0; l < kListCount; ++l)
        if (l != kConstructing) Compact(static_cast<List>(l));
    auto less = Before;
    // Two sorted runs into `list`; the usual case, everything new after
    // everything there, is a plain append.
    auto merge = [&](List l, const std::vector<Component*>& add) {
        auto& list = _lists[l];
        if (add.empty()) return;
        if (list.empty() || !less(add.front(), list.back())) {
            // The Start walk must reach the first appended component, so _startFrom may not lie
            // beyond the old end.
            if (l == kAll) _startFrom = std::min(_startFrom, list.size());
            for (Component* c : add) Append(l, c);
            return;
        }
        // A component of order -5 joining a list that ends with order 0 lands in the middle and
        // shifts what follows, so the old _startFrom no longer marks the same element.
        if (l == kAll) _startFrom = 0;  // renumbered: walk it all once
        std::vector<Component*> merged;
        merged.reserve(list.size() + add.size());
        std::merge(list.begin(), list.end(), add.begin(), add.end(), std::back_inserter(merged), less);
        list.swap(merged);
        for (size_t i = 0; i < list.size(); ++i) list[i]->_slot[l] = static_cast<int32_t>(i);
    };
    auto& incoming = _lists[kIncoming];
    if (!incoming.empty()) {
        for (Component* c : incoming)
            if (c) c->_order = c->ExecutionOrder();  // builders set it after adding the component
        if (!std::is_sorted(incoming.begin(), incoming.end(), less))
            std::stable_sort(incoming.begin(), incoming.end(), less);
        std::vector<Component*> live[3];
        for (Component* c : incoming) {
            c->_slot[kIncoming] = -1;
            if (c->_live) {
                SkipBaseHooks(*c);
                if (c->_wantsFixed) live[0].push_back(c);
                if (c->_wantsUpdate) live[1].push_back(c);
                if (c->_wantsLate) live[2].push_back(c);
            } else {
                // Joins kAll only. Wake later puts it on the waking list, and MergeWaking on its
                // hook lists.
                c->_dormant = true;
            }
        }
        // Every component goes into kAll, live or not; the three hook lists get the live ones that
        // want them.
        merge(kAll, incoming);
        merge(kFixed, live[0]);
        merge(kUpdate, live[1]);
        merge(kLate, live[2]);
        incoming.clear();
        _startPending = true;
    }
    MergeWaking();
}

void Engine::Wake(Component* c) {
    c->_dormant = false;
    if (c->_slot[kAll] >= 0) Append(kWaking, c);  // still incoming: merged with the others
}

// Gives components that have just turned live their places in the hook lists. They are in kAll
// already, so that list is left alone.
void Engine::MergeWaking() {
    Compact(kWaking);
    auto& waking = _lists[kWaking];
    if (waking.empty()) return;
    auto less = Before;
    if (!std::is_sorted(waking.begin(), waking.end(), less)) std::stable_sort(waking.begin(), waking.end(), less);
    for (Component* c : waking) {
        c->_slot[kWaking] = -1;
        SkipBaseHooks(*c);
    }
    std::vector<Component*> add;
    // One list at a time: pick the woken components that want the hook, merge them in order, then
    // renumber the whole list, since any entry may have moved.
    for (List l : {kFixed, kUpdate, kLate}) {
        add.clear();
        for (Component* c : waking)
            if (l == kFixed ? c->_wantsFixed : l == kUpdate ? c->_wantsUpdate : c->_wantsLate) add.push_back(c);
        if (add.empty()) continue;
        auto& list = _lists[l];
        std::vector<Component*> merged;
        merged.reserve(list.size() + add.size());
        std::merge(list.begin(), list.end(), add.begin(), add.end(), std::back_inserter(merged), less);
        list.swap(merged);
        for (size_t i = 0; i < list.size(); ++i) list[i]->_slot[l] = static_cast<int32_t>(i);
    }
    waking.clear();
}

template <class F>
void Engine::ForEachLive(List list, F&& f) {
    // By index: a hook may add components (they wait in the incoming list)
    // or destroy them (their slot reads null).
    auto& v = _lists[list];
    // The size is taken once, so entries appended during the pass are not visited. The list must
    // not shrink meanwhile, or the index would run past its end.
    size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        if (c && c->_live && !c->_destroyed) f(c);
    }
}

void Engine::Frame(float unscaledDt) {
    GP_ASSERT(!_inFrame, "Engine::Frame is not re-entrant");
    if (_inFrame) return;
    GP_ASSERT(std::isfinite(unscaledDt) && unscaledDt >= 0, "frame delta must be finite and >= 0");
    // NaN needs the isfinite test, since it is not < 0. Once added to the accumulator it would
    // stay there, and no fixed step would run again.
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
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 is carried to the next
    // frame. The small tolerance lets a step run when rounding leaves the sum just short of it.
    while (_fixedAccumulator >= step - 1e-7 && steps < maxFixedStepsPerFrame) {
        _fixedAccumulator -= step;
        ++steps;
        Time::SetInFixedStep(true);
        ForEachLive(kFixed, [this](Component* c) {
            // A component merged this frame has not had its Start yet, which comes after the fixed
            // steps, so its first FixedUpdate waits for a later frame.
            if (!c->_started) return;
            c->FixedUpdate();
            // Only noted here, because the list is being walked; Compact takes the component off
            // afterwards.
            if (!c->_wantsFixed) _holes[kFixed] = true;
        });
        for (auto& h : physicsStep) h(step);
        Time::SetInFixedStep(false);
    }
    // Drops the backlog after a long frame so it can't build up. With 0.5 accumulated and a step
    // of 0.02, eight steps use 0.16 and the remaining 0.34 is cut to 0.02, one step for the next
    // frame.
    if (steps == maxFixedStepsPerFrame) _fixedAccumulator = std::fmin(_fixedAccumulator, step);

    // 3. Start, then Update
    if (_startPending) {
        _startPending = false;  // set again by anything that turns live while this runs
        // As a walk of all of kAll: one turning live during it is met later
        // in it, or lowers _startFrom for the next frame's walk.
        auto& all = _lists[kAll];
        size_t from = _startFrom, n = all.size();
        // Set to the end before the walk, so that MayStart can lower it from inside a Start. If
        // the walk is at slot 7 and slot 3 turns live, it becomes 3 and the next frame begins
        // there.
        _startFrom = n;
        for (size_t i = from; i < n; ++i) {
            Component* c = all[i];
            if (c && c->_live && !c->_destroyed && !c->_started) {
                // Marked before the call, so Start can't be run a second time, whatever it sets
                // off.
                c->_started = true;
                c->Start();
            }
        }
        MergeWaking();  // woken and started just now: their Update runs this frame
    }
    Compact(kFixed);
    ForEachLive(kUpdate, [this](Component* c) {
        if (!c->_started) return;
        c->Update();
        if (!c->_wantsUpdate) _holes[kUpdate] = true;
    });
    Compact(kUpdate);

    // 4. delayed calls, routines, delayed destroys
    _scheduler.RunInvokes();
    _scheduler.RunRoutines();
    if (!_delayedDestroys.empty()) {
        double now = Time::time();
        std::vector<DelayedDestroy> keep;
        for (auto& d : _delayedDestroys) {
            // Due times are in scaled time: a delay of 2 given at time 10 is due at 12. The object
            // is then queued like any other and freed at the end of this same frame. Entries whose
            // target is already gone are dropped.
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
    ForEachLive(kLate, [this](Component* c) {
        if (!c->_started) return;
        c->LateUpdate();
        if (!c->_wantsLate) _holes[kLate] = true;
    });
    Compact(kLate);

    // 7. render
    for (auto& h : render) h();

    // 8. end of frame
    FlushDestroys();
    _scenes.Process(*this);
    FlushDestroys();
    for (auto& h : endOfFrame) h();
    _inFrame = false;
}

// Marks the whole subtree at once, so IsDestroyed is true for the children too, but queues only
// the top object, as DestroyNow takes the subtree with it. A child already marked through its
// parent is not queued again.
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

// The same component may be queued twice: the second handle finds it gone.
void Engine::QueueDestroy(Component* c) { _componentDestroyQueue.push_back(Ref<Component>(c)); }

void Engine::FlushDestroys() {
    // Hooks may destroy more; keep going until quiet (bounded against ping-pong).
    for (int round = 0; round < 64 && (!_destroyQueue.empty() || !_componentDestroyQueue.empty()); ++round) {
        // The queues are swapped into locals so that hooks can queue more without disturbing these
        // loops; the additions are handled in the next round. What remains after 64 rounds stays
        // queued for the next flush.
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
    // OnDestroy is run only for a component that was awoken. _destroyed is set after it, so
    // GetComponent still finds the component during its own hook.
    if (c->_awoken) c->OnDestroy();
    c->_destroyed = true;
    c->_gameObject->transform.ShapeChanged();
    if (c->_scheduled) {
        _scheduler.StopAllRoutines(c);
        _scheduler.CancelInvoke(c, nullptr);
    }
    GameObject* go = c->_gameObject;
    auto& list = go->_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Moved out before the erase, so the component's destructor runs when the object's
            // list no longer contains it.
            std::unique_ptr<Component> dead = std::move(*it);
            list.erase(it);
            break;  // `dead` frees the component here
        }
}

void Engine::DestroyNow(GameObject* go) {
    if (!go || !go->_scene) return;
    // Whole subtree, parents before children. Objects are freed only here, and
    // the hooks run below can only queue destroys for later, so the subtree's
    // pointers stay good throughout: no handles (a scene's teardown passes
    // over thousands of objects, each handle one more touch of cold memory).
    std::vector<GameObject*>& order = _teardownOrder;
    order.clear();
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->_destroyPending = true;
        g->_tearingDown = true;
        order.push_back(g);
        auto& kids = g->transform.children();
        // Pushed in reverse so they pop in sibling order. P with children A and B gives P, A, A's
        // subtree, B; read backwards, that has every child before its parent.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    const uint64_t freedBefore = _objectsFreed;
    std::vector<Component*> comps;
    for (GameObject* g : order) {
        comps.clear();
        for (auto& c : g->_components) comps.push_back(c.get());
        // All components of the object are disabled before the first OnDestroy, so that hook finds
        // none of its siblings still live.
        for (Component* c : comps)
            if (c->_live) {
                c->_live = false;
                c->OnDisable();
            }
        for (Component* c : comps) {
            if (c->_awoken && !c->_destroyed) c->OnDestroy();
            c->_destroyed = true;
            g->transform.ShapeChanged();
            if (c->_scheduled) {
                _scheduler.StopAllRoutines(c);
                _scheduler.CancelInvoke(c, nullptr);
            }
        }
    }
    GP_ASSERT(_objectsFreed == freedBefore, "no object is freed while a subtree's destroy hooks run");
    // Free leaves first so no destructor sees a dangling parent.
    std::vector<GameObject*> doomed;
    doomed.swap(order);  // a destructor may not start another teardown, but keep this one's list to itself
    doomed.front()->transform.DetachFromParent();
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        GameObject* g = *it;
        if (!g->_scene) continue;
        // A child still listed here must lose its back pointer before g is freed, or its parent()
        // would dangle.
        for (Transform* k : g->transform._children) k->_parent = nullptr;
        if (!g->transform._children.empty()) ++Transform::s_writes;  // their chains changed
        g->transform._children.clear();
        g->transform.DetachFromParent();
        std::unique_ptr<GameObject> dead = g->_scene->Release(g);
        ++_objectsFreed;
        dead.reset();
    }
    doomed.clear();
    // Hands the larger buffer back, so the next teardown can fill it without allocating.
    if (_teardownOrder.capacity() < doomed.capacity()) _teardownOrder.swap(doomed);
}

// Merging first lets components created since the last frame hear the call too. They may get it
// before their Start, as only being live is checked. The focus and quit calls work alike.
void Engine::ApplicationPause(bool paused) {
    MergeIncoming();
    ForEachLive(kAll, [&](Component* c) { c->OnApplicationPause(paused); });
}
void Engine::ApplicationFocus(bool focused) {
    MergeIncoming();
    ForEachLive(kAll, [&](Component* c) { c->OnApplicationFocus(focused); });
}
void Engine::ApplicationQuit() {
    MergeIncoming();
    ForEachLive(kAll, [](Component* c) { c->OnApplicationQuit(); });
}

Engine::ConstructionScope::ConstructionScope() { ++Engine::current->_constructionDepth; }
Engine::ConstructionScope::~ConstructionScope() {
    // Nested scopes only count: depth 1, 2, back to 1 does nothing, and the drop to 0 releases
    // everything held back by all of them.
    if (--Engine::current->_constructionDepth == 0) Engine::current->EndConstruction();
}

void Engine::EndConstruction() {
    std::vector<Component*> list;
    // Taken into a local because the hooks run below may open scopes of their own and fill
    // kConstructing again.
    list.swap(_lists[kConstructing]);
    _holes[kConstructing] = false;
    for (Component* c : list)
        if (c) {
            c->_slot[kConstructing] = -1;
            c->_constructing = false;
        }
    // A second loop, so no component still counts as under construction when the first hook runs.
    // Unregister can't null entries of this local list; it relies on Destroy only queueing.
    for (Component* c : list)
        if (c) c->RefreshState();
    // The buffer goes back for the next scope: a level builds one scope per item.
    if (_lists[kConstructing].empty()) {
        list.clear();
        _lists[kConstructing].swap(list);
    }
}

}  // namespace gp
