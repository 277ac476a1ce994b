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

// Per most-derived type, by the address of its type_info (as CastMemo).
struct BaseHookMemo {
    static constexpr unsigned kSlots = 256;  // a power of two
    const std::type_info* type[kSlots] = {};
    unsigned bits[kSlots] = {};
    unsigned used = 0;
};
thread_local BaseHookMemo t_baseHooks;

unsigned SlotOf(const std::type_info* type) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(type) >> 4) & (BaseHookMemo::kSlots - 1);
}

void LearnBaseHook(const Component& c, unsigned hook) {
    BaseHookMemo& m = t_baseHooks;
    const std::type_info* type = &typeid(c);
    unsigned i = SlotOf(type);
    while (m.type[i] && m.type[i] != type) i = (i + 1) & (BaseHookMemo::kSlots - 1);
    if (!m.type[i]) {
        if (m.used >= BaseHookMemo::kSlots * 3 / 4) return;  // full enough: such types just take the first call
        m.type[i] = type;
        ++m.used;
    }
    m.bits[i] |= hook;
}

}  // namespace

unsigned BaseHooksOf(const Component& c) {
    const BaseHookMemo& m = t_baseHooks;
    const std::type_info* type = &typeid(c);
    for (unsigned i = SlotOf(type); m.type[i]; i = (i + 1) & (BaseHookMemo::kSlots - 1))
        if (m.type[i] == type) return m.bits[i];
    return 0;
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
        if (_destroyed) return;
    }
    bool active = _gameObject->activeInHierarchy();
    bool want = active && _enabled && _awoken;
    if (want && !_live) {
        _live = true;
        if (!_started && Engine::current) Engine::current->MayStart(this);
        if (_dormant && Engine::current) Engine::current->Wake(this);
        OnEnable();
    } else if (!want && _live) {
        _live = false;
        OnDisable();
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
