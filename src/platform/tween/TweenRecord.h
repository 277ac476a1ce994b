#pragma once
// Internal to the tween runtime: the pooled record behind every handle.
// Records live in fixed chunks, so a reference stays valid while the pool grows.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace gp {

enum class TweenRecordKind : std::uint8_t { Value, Sequence };

struct SequenceItem {
    double at = 0.0;      // seconds from the sequence start
    double length = 0.0;  // the tween's delay plus all its loops; 0 for callbacks
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    std::function<void()> callback;  // set for callback items
    bool isCallback = false;
    bool fired = false;  // this pass of the playhead already called it
};

// Everything user code handed us; released together once the record is dead.
struct TweenCallables {
    std::function<void(float*)> get;
    std::function<void(const float*)> set;
    std::function<float(float)> customEase;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

using TweenCallbackSlot = std::function<void()> TweenCallables::*;

struct TweenRecord {
    std::uint32_t index = 0;
    // Bumped at every kill, so the handles of a dead tween never match again.
    std::uint32_t generation = 1;
    bool alive = false;

    TweenRecordKind kind = TweenRecordKind::Value;
    TweenValueKind valueKind = TweenValueKind::None;
    TweenMotion motion = TweenMotion::To;
    int components = 0;

    // Settings. Times in seconds.
    double duration = 0.0;  // one loop; for a sequence the span of its items
    double delay = 0.0;
    float speed = 0.f;  // units per second, when speedBased
    int loops = 1;      // -1: endless
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    float overshoot = 0.f;
    float period = 0.f;
    int vibrato = 10;
    float elasticity = 1.f;
    std::uint32_t seed = 0;  // shake noise
    bool relative = false;
    bool speedBased = false;
    bool startKnown = false;  // from-mode already fixed start and end
    bool independent = false;
    bool paused = false;
    bool hasLink = false;
    bool hasId = false;
    const void* target = nullptr;
    int id = 0;
    std::weak_ptr<void> link;
    float given[4] = {};  // the value passed at creation (end, punch or strength)
    float start[4] = {};
    float end[4] = {};

    // Progress.
    bool started = false;
    bool completed = false;
    bool easeWarned = false;
    double elapsed = 0.0;   // time fed by updates (standalone records)
    double position = 0.0;  // timeline time last reached, delay included
    std::int64_t loopIndex = 0;

    // A sequence drives this tween; the update loop leaves it alone.
    bool owned = false;

    // Sequences only.
    std::vector<SequenceItem> items;
    double seqTime = 0.0;     // playhead within one loop
    double lastItemAt = 0.0;  // where Join puts the next tween

    TweenCallables fn;

    // Back to a fresh record, keeping its identity and the items' storage.
    void Reset() {
        const std::uint32_t keepIndex = index;
        const std::uint32_t keepGeneration = generation;
        std::vector<SequenceItem> keepItems = std::move(items);
        keepItems.clear();
        *this = TweenRecord();
        index = keepIndex;
        generation = keepGeneration;
        items = std::move(keepItems);
    }

    double TotalLength() const {
        return loops < 0 ? -1.0 : duration * loops;  // -1: endless
    }
};

}  // namespace gp

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

namespace gp {

// Held around every call that may run user code: records killed meanwhile are
// recycled only when the outermost scope ends, so nothing is freed while a
// callback of it (or a walk over the records) is still running.
class TweenManager::BusyScope {
public:
    explicit BusyScope(TweenManager& m) : _m(m) { ++_m._busy; }
    ~BusyScope() {
        if (--_m._busy == 0) _m.Flush();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    TweenManager& _m;
};

// Seconds from user input: NaN is logged and counts as 0, negatives count as 0.
inline double TweenSeconds(float value, const char* what) {
    if (std::isnan(value)) {
        Log::Warning(std::string("Tween: ") + what + " is NaN, using 0");
        return 0.0;
    }
    return value > 0.f ? static_cast<double>(value) : 0.0;
}

inline int TweenComponents(TweenValueKind kind) {
    switch (kind) {
        case TweenValueKind::Float: return 1;
        case TweenValueKind::Vec2: return 2;
        case TweenValueKind::Vec3: return 3;
        case TweenValueKind::Vec4:
        case TweenValueKind::Quat: return 4;
        case TweenValueKind::None: break;
    }
    return 0;
}

}  // namespace gp
