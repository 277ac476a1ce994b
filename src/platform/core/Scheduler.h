#pragma once
// Delayed/repeating calls and timed routines of every component, run in the
// routine phase of the frame. Calls due at the same moment run in the order
// they were set; anything scheduled during the phase first runs next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace gp {

class Component;

class Scheduler {
public:
    ~Scheduler();

    void Invoke(Component* owner, const std::string& key, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(const Component* owner, const std::string* key);  // null key: all of owner's
    bool IsInvoking(const Component* owner, const std::string& key) const;

    uint64_t StartRoutine(Component* owner, Routine routine);
    void StopRoutine(uint64_t id);
    void StopAllRoutines(const Component* owner);
    size_t RoutineCount() const;

    void RunInvokes();
    void RunRoutines();
    void Clear();

private:
    struct InvokeEntry {
        Ref<Component> owner;
        const Component* ownerKey;
        std::string key;
        double due;
        float rate;  // <= 0: once
        std::function<void()> fn;
        uint64_t seq;
        bool cancelled = false;
    };
    struct RoutineEntry {
        uint64_t id;
        Ref<Component> owner;
        const Component* ownerKey;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    void Advance(RoutineEntry& e);
    void Reap();
    void DropFinished();  // drops cancelled calls and those of freed owners
    static constexpr double kNever = 1e300;
    std::vector<InvokeEntry> _invokes;
    std::vector<std::unique_ptr<RoutineEntry>> _routines;
    uint64_t _seq = 0, _routineIds = 0;
    bool _inInvokes = false;
    double _nextDue = kNever;  // no call that is still on is due before this
    size_t _cancelled = 0;
};

}  // namespace gp
