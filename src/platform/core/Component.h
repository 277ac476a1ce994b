#pragma once
// A behaviour attached to a game object. The engine calls the life-cycle hooks
// in the frame order written down in Engine.h.
#include <cstdint>
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace gp {

class GameObject;
class Transform;
class Collider;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // OnEnable has run and OnDisable has not: the engine calls Update on it.
    bool isActiveAndEnabled() const { return _live; }
    // Lower runs earlier; equal orders run in creation order. Read once, when
    // the component joins the engine's lists at the start of its first frame.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base hooks do nothing but tell the engine so: a component that does
    // not override one leaves that hook's list after its first call.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    // Timed routines: run at once up to their first wait, then resume in the
    // routine phase of later frames. Stopped when this component is destroyed
    // or its object is deactivated. Returns 0 when refused (inactive object).
    uint64_t StartRoutine(Routine routine);
    void StopRoutine(uint64_t id);
    void StopAllRoutines();

    // Delayed and repeating calls by key, in scaled seconds. They keep running
    // while the component is disabled, and end with it.
    void Invoke(const std::string& key, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& key, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(const std::string& key);
    void CancelInvoke();
    bool IsInvoking(const std::string& key) const;

    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scheduler;
    GameObject* _gameObject = nullptr;
    uint64_t _seq = 0;
    int _order = 0;  // ExecutionOrder(), read when merged into the lists
    bool _enabled = true;
    bool _live = false;         // between OnEnable and OnDisable
    bool _awoken = false;
    bool _started = false;
    bool _constructing = false;  // created inside a construction scope, not yet awoken
    bool _destroyed = false;
    bool _wantsFixed = true, _wantsUpdate = true, _wantsLate = true;
    bool _scheduled = false;                          // has ever set a timed call or routine
    bool _dormant = false;                            // not on the hook lists until it turns live
    int32_t _slot[7] = {-1, -1, -1, -1, -1, -1, -1};  // index in each engine list, -1 when absent
    void RefreshState();         // runs Awake / OnEnable / OnDisable as the state requires
};

// The per-frame hooks a component type leaves to Component's own, learned
// the first time the base hook runs for an object of that type: the engine
// then keeps later objects of the type off those hooks' lists altogether.
enum BaseHook : unsigned { kBaseFixed = 1, kBaseUpdate = 2, kBaseLate = 4 };
unsigned BaseHooksOf(const Component& c);

// A small table of facts about component types, keyed by the most-derived
// type: types are told apart by the address of their type_info (two
// addresses for one type only cost a second entry). Once three quarters
// full it takes no more types; their facts are then just found out anew.
template <class V, unsigned kSlots>
class TypeTable {
    static_assert((kSlots & (kSlots - 1)) == 0, "a power of two");

public:
    // The value kept for `type`, or null.
    V* Find(const std::type_info* type) {
        unsigned i = Probe(type);
        return _type[i] ? &_value[i] : nullptr;
    }
    // The value kept for `type`, made `initial` when new; null when full.
    V* Add(const std::type_info* type, V initial) {
        unsigned i = Probe(type);
        if (!_type[i]) {
            if (_used >= kSlots * 3 / 4) return nullptr;
            _type[i] = type;
            _value[i] = initial;
            ++_used;
        }
        return &_value[i];
    }

private:
    unsigned Probe(const std::type_info* type) const {
        unsigned i = static_cast<unsigned>(reinterpret_cast<uintptr_t>(type) >> 4) & (kSlots - 1);
        while (_type[i] && _type[i] != type) i = (i + 1) & (kSlots - 1);
        return i;
    }
    const std::type_info* _type[kSlots] = {};
    V _value[kSlots] = {};
    unsigned _used = 0;
};

// dynamic_cast<T*>(c) for a non-null component, remembered per most-derived
// type: the answer for a type never changes, and a miss in a failed cast
// walks the class tree comparing names.
template <class T>
T* ComponentCast(Component* c) {
    thread_local TypeTable<bool, 64> memo;
    const std::type_info* type = &typeid(*c);
    const bool* is = memo.Find(type);
    if (!is) {
        T* t = dynamic_cast<T*>(c);
        memo.Add(type, t != nullptr);
        return t;
    }
    if (!*is) return nullptr;
    if constexpr (requires(Component* p) { static_cast<T*>(p); })
        return static_cast<T*>(c);  // the object is a T: a plain down-cast
    else
        return dynamic_cast<T*>(c);  // reached through a virtual base or a side interface
}

}  // namespace gp

#include "platform/core/GameObject.h"
