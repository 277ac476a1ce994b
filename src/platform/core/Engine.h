#pragma once
// The frame, in one place. Each call of Frame(dt) runs, in this order:
//   1. input (pre-frame hooks: input queue, publisher timers)
//   2. fixed steps of Time::fixedDeltaTime(): FixedUpdate of every live
//      component, then the physics step hooks (physics, trigger events)
//   3. Start of components new since last frame, then Update
//   4. delayed and repeating calls, then timed routines that are due,
//      then delayed destroys
//   5. tweens
//   6. LateUpdate
//   7. render hooks (window only)
//   8. end of frame: pending destroys, scene activation, end-of-frame hooks
//      (save-file flush)
// Anything created during a frame first runs in the next one; Destroy only
// marks, the queue is flushed in step 8.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"

namespace gp {

class Component;
class GameObject;

class Engine {
public:
    Engine();
    ~Engine();  // destroys every scene and resets the game's static state
    static Engine* current;

    void Frame(float unscaledDt);

    SceneManager& scenes() { return _scenes; }
    Scheduler& scheduler() { return _scheduler; }

    // Hooks for the other engine facilities, wired by the host.
    std::vector<std::function<void()>> preFrame;           // step 1
    std::vector<std::function<void(float)>> physicsStep;   // step 2, after FixedUpdate
    std::vector<std::function<void(float, float)>> tweenUpdate;  // step 5 (scaled, unscaled)
    std::vector<std::function<void()>> render;             // step 7
    std::vector<std::function<void()>> endOfFrame;         // step 8
    Event<> beforeSceneActivation;  // flush points: a scene load

    void ApplicationPause(bool paused);
    void ApplicationFocus(bool focused);
    void ApplicationQuit();

    // Awake/OnEnable of components added inside a scope run when the
    // outermost scope ends, after the builder has set their fields.
    class ConstructionScope {
    public:
        ConstructionScope();
        ~ConstructionScope();
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;
    };

    size_t ComponentCount() const;
    int maxFixedStepsPerFrame = 8;

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    // The lists a component can be on; each keeps (ExecutionOrder, creation)
    // order. The hook lists hold only components that override that hook and
    // have been live: one that was not live when merged waits, dormant, until
    // it turns live and goes through the waking list.
    enum List { kIncoming, kAll, kFixed, kUpdate, kLate, kConstructing, kWaking, kListCount };
    void Register(Component* c);
    void Unregister(Component* c);  // O(1): the slot is cleared, the list compacted later
    void Append(List list, Component* c);
    void Compact(List list);
    void QueueDestroy(GameObject* go);
    void QueueDestroy(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void FlushDestroys();
    void MergeIncoming();
    void MergeWaking();
    static bool Before(const Component* a, const Component* b);  // execution order, then creation
    void Wake(Component* c);
    void EndConstruction();
    template <class F>
    void ForEachLive(List list, F&& f);

    SceneManager _scenes;
    Scheduler _scheduler;
    std::vector<Component*> _lists[kListCount];
    bool _holes[kListCount] = {};  // cleared slots or hooks found empty: compact before the next pass
    std::vector<GameObject*> _teardownOrder;  // DestroyNow's list, kept for its buffer
    uint64_t _objectsFreed = 0;
    std::vector<Ref<GameObject>> _destroyQueue;
    std::vector<Ref<Component>> _componentDestroyQueue;
    struct DelayedDestroy {
        double due;
        Ref<GameObject> target;
    };
    std::vector<DelayedDestroy> _delayedDestroys;
    int _constructionDepth = 0;
    uint64_t _componentSeq = 0;
    double _fixedAccumulator = 0;
    bool _startPending = false;  // a component became live before its Start ran
    // Below this kAll index every component has started or is not live (and
    // lowers it when it turns live): the Start pass begins its walk here.
    size_t _startFrom = 0;
    void MayStart(const Component* c);
    static void SkipBaseHooks(Component& c);
    bool _shuttingDown = false;
    bool _inFrame = false;  // Frame() is running: a nested call is refused
};

}  // namespace gp
