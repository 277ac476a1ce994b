/*
 * Moves a component through its life cycle and passes timed work to the engine's scheduler.
 * RefreshState compares the state the component should have with _live and runs the hooks that
 * close the gap; SetEnabled goes through it. The base per-frame hooks clear a flag on the object
 * and note its type in a per-thread table, which BaseHooksOf reads.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace gp {

Component::Component() = default;

Component::~Component() {
    if (Engine::current) Engine::current->Unregister(this);
}

Transform& Component::transform() const { return _gameObject->transform; }

namespace {

// Types not kept once it is full just take the first call of each hook.
thread_local TypeTable<unsigned, 256> t_baseHooks;

void LearnBaseHook(const Component& c, unsigned hook) {
    // Add yields null for a new type once the table is full, and the fact is then not recorded.
    // The OR keeps bits learned from the type's other hooks.
    if (unsigned* bits = t_baseHooks.Add(&typeid(c), 0)) *bits |= hook;
}

}  // namespace

unsigned BaseHooksOf(const Component& c) {
    const unsigned* bits = t_baseHooks.Find(&typeid(c));
    return bits ? *bits : 0;
}

void Component::FixedUpdate() {
    _wantsFixed = false;
    LearnBaseHook(*this, kBaseFixed);
}
void Component::Update() {
    _wantsUpdate = false;
    LearnBaseHook(*this, kBaseUpdate);
}
void Component::LateUpdate() {
    _wantsLate = false;
    LearnBaseHook(*this, kBaseLate);
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    RefreshState();
}

void Component::RefreshState() {
    if (_constructing || _destroyed || !_gameObject) return;
    if (_gameObject->activeInHierarchy() && !_awoken) {
        _awoken = true;
        Awake();
        // Awake may destroy this component. It may also switch the object off, so activity is read
        // again below.
        if (_destroyed) return;
    }
    bool active = _gameObject->activeInHierarchy();
    bool want = active && _enabled && _awoken;
    if (want && !_live) {
        // Set before the hook runs, so a SetEnabled(false) inside OnEnable sees a live component
        // and leads to OnDisable.
        _live = true;
        if (!_started && Engine::current) Engine::current->MayStart(this);
        if (_dormant && Engine::current) Engine::current->Wake(this);
        OnEnable();
    } else if (!want && _live) {
        _live = false;
        OnDisable();
        // Disabling the component alone leaves its routines running; they stop here when the
        // object is inactive.
        if (!_gameObject->activeInHierarchy()) StopAllRoutines();
    }
}

uint64_t Component::StartRoutine(Routine routine) {
    if (!_gameObject || !_gameObject->activeInHierarchy() || _destroyed) {
        Log::Warning("Routine not started: the object '" + (_gameObject ? _gameObject->name : std::string("?")) +
                     "' is inactive");
        return 0;
    }
    return Engine::current->scheduler().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(uint64_t id) {
    if (Engine::current) Engine::current->scheduler().StopRoutine(id);
}
void Component::StopAllRoutines() {
    if (Engine::current) Engine::current->scheduler().StopAllRoutines(this);
}

void Component::Invoke(const std::string& key, float delay, std::function<void()> fn) {
    Engine::current->scheduler().Invoke(this, key, delay, 0, std::move(fn));
}
void Component::InvokeRepeating(const std::string& key, float delay, float rate, std::function<void()> fn) {
    // Phrased this way to catch NaN too. A rate of 0 is what Invoke passes for a single call.
    if (!(rate > 0)) {
        Log::Warning("InvokeRepeating '" + key + "' needs a positive rate; called once");
        rate = 0;
    }
    Engine::current->scheduler().Invoke(this, key, delay, rate, std::move(fn));
}
void Component::CancelInvoke(const std::string& key) {
    if (Engine::current) Engine::current->scheduler().CancelInvoke(this, &key);
}
void Component::CancelInvoke() {
    if (Engine::current) Engine::current->scheduler().CancelInvoke(this, nullptr);
}
bool Component::IsInvoking(const std::string& key) const {
    return Engine::current && Engine::current->scheduler().IsInvoking(this, key);
}

}  // namespace gp
