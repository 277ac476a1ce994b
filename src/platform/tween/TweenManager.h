#pragma once
// The tween runtime: one per game, advanced once per frame by the engine
// (after timed routines, before LateUpdate).
//
//   auto* tm = TweenManager::current;
//   tm->To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.f, 0.3f).SetEase(Ease::OutBack);
//   tm->CreateSequence().Append(tm->To(...)).AppendInterval(0.5f).AppendCallback(fn);
//   tm->Kill(&transform);
//
// A tween without SetEase uses kDefaultEase (OutQuad). Tweens created during an
// Update first move on the next Update. Callbacks may create and kill tweens
// freely (their own included): kills only mark records, which are recycled once
// the outermost call into the manager returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenValue.h"

namespace gp {

struct TweenRecord;
struct TweenCallables;
enum class TweenRecordKind : std::uint8_t;
using TweenCallbackSlot = std::function<void()> TweenCallables::*;

class TweenManager {
public:
    // Set by the constructor, cleared by the destructor.
    static TweenManager* current;

    TweenManager();
    // Drops every tween without callbacks: the game they belong to is gone.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Live tweens and sequences the pool holds without growing. Past that it
    // grows (doubling) and logs one warning per growth; it never refuses.
    void SetCapacity(int tweens, int sequences);
    int TweenCapacity() const { return _tweenCapacity; }
    int SequenceCapacity() const { return _sequenceCapacity; }

    // Seconds of game time and of real time since the last frame. A negative or
    // non-finite delta counts as 0 (logged once). Not re-entrant: a call from
    // inside a tween callback is ignored with a warning.
    void Update(float scaledDt, float unscaledDt);

    // A tween of whatever the getter returns (float, glm::vec2/3/4 as positions,
    // scales or colours, glm::quat slerped the shortest way) from its value at
    // the start to `endValue` over `duration` seconds.
    template <class Getter, class Setter>
    Tween To(Getter getter, Setter setter, const TweenValueOf<Getter>& endValue, float duration);

    // A tween of a plain variable; the variable is the target.
    template <class T>
    Tween To(T* value, const std::type_identity_t<T>& endValue, float duration);

    // Swings from the start value towards start + `punch` and back, `vibrato`
    // times, losing strength, ending exactly at the start value. Elasticity 0
    // only swings to the punch side, 1 swings as far to the other side. Punches
    // and shakes ignore the ease.
    template <class Getter, class Setter>
    Tween Punch(Getter getter, Setter setter, const TweenValueOf<Getter>& punch, float duration,
                int vibrato = 10, float elasticity = 1.f);

    // Jitters around the start value by up to `strength` per component,
    // `vibrato` jumps over the duration, fading out and ending at the start value.
    template <class Getter, class Setter>
    Tween Shake(Getter getter, Setter setter, const TweenValueOf<Getter>& strength, float duration,
                int vibrato = 10);

    Sequence CreateSequence();

    // `onValue` receives a float going from `from` to `to`.
    Tween VirtualFloat(float from, float to, float duration, std::function<void(float)> onValue);
    // Calls `fn` after `delay` seconds (a tween with no value: kill it to cancel).
    Tween DelayedCall(float delay, std::function<void()> fn, bool independentOfTimeScale = false);

    // Each returns how many tweens and sequences it killed or completed. With
    // `complete`, standalone ones jump to their end first (firing OnComplete).
    // Tweens inside sequences are matched too and simply die; the rest of their
    // sequence keeps running. OnKill fires for every one of them.
    int KillAll(bool complete = false);
    int Kill(const void* target, bool complete = false);
    int KillById(int id, bool complete = false);
    // Completes the standalone tweens and sequences of `target`.
    int Complete(const void* target);
    // Any live tween or sequence with this target, paused ones included.
    bool IsTweening(const void* target) const;
    // Live tweens (those inside sequences too) plus live sequences.
    int ActiveCount() const { return _liveTweens + _liveSequences; }

private:
    template <class>
    friend class TweenHandle;
    friend class Tween;
    friend class Sequence;
    class BusyScope;

    struct ActiveEntry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    // Pool.
    TweenRecord* Find(std::uint32_t index, std::uint32_t generation) const;
    TweenRecord& At(std::uint32_t index) const;
    TweenRecord& Allocate(TweenRecordKind kind);
    void AddChunk();
    void Flush();
    void Release(TweenRecord& r);
    template <class F>
    void ForEachLive(F&& f) const;

    Tween CreateValueTween(TweenValueKind kind, TweenMotion motion, const float* given, float duration,
                           std::function<void(float*)> get, std::function<void(const float*)> set);
    void SetPunchShape(const Tween& t, int vibrato, float elasticity);

    // Timeline (TweenTimeline.cpp).
    void Seek(TweenRecord& r, double time, bool silent);
    void SeekBack(TweenRecord& r, double time);
    void StartRecord(TweenRecord& r, bool silent);
    void DriveTo(TweenRecord& r, std::int64_t loop, double phase, bool silent);
    void BeginLoop(TweenRecord& r);
    void ApplyValue(TweenRecord& r, std::int64_t loop, double phase);
    void ResolveSpeed(TweenRecord& r);
    bool Fire(TweenRecord& r, TweenCallbackSlot slot);
    bool LinkExpired(const TweenRecord& r) const;

    // Sequences (Sequence.cpp).
    void DriveSequence(TweenRecord& seq, double to, bool silent);
    void RewindSequence(TweenRecord& seq, double to);
    void AddToSequence(TweenRecord& seq, TweenRecord& tween, double at, const char* what);

    // What handles call.
    void KillRecord(TweenRecord& r, bool fireOnKill);
    void CompleteRecord(TweenRecord& r);
    void GotoRecord(TweenRecord& r, double time);
    void FromCurrent(TweenRecord& r);
    void FromGiven(TweenRecord& r, TweenValueKind kind, const float* packed);

    static std::uint32_t s_nextSerial;

    std::uint32_t _serial = 0;  // handles remember which game made them
    std::vector<std::unique_ptr<TweenRecord[]>> _chunks;
    std::uint32_t _recordCount = 0;
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _pendingRelease;
    std::vector<ActiveEntry> _active;  // standalone records in creation order, compacted in Flush
    int _tweenCapacity = 200;
    int _sequenceCapacity = 20;
    int _liveTweens = 0;
    int _liveSequences = 0;
    int _busy = 0;
    bool _flushing = false;
    bool _updating = false;
    bool _needsCompaction = false;
    bool _warnedDelta = false;
    std::uint32_t _nextSeed = 1;
};

// Through TweenManager::current; log an error and return an inactive handle
// when no game runs.
Tween DOVirtualFloat(float from, float to, float duration, std::function<void(float)> onValue);
Tween DelayedCall(float delay, std::function<void()> fn, bool independentOfTimeScale = false);

// ---------------------------------------------------------------------------

template <class Getter, class Setter>
Tween TweenManager::To(Getter getter, Setter setter, const TweenValueOf<Getter>& endValue, float duration) {
    using T = TweenValueOf<Getter>;
    using Traits = TweenValueTraits<T>;
    static_assert(Traits::supported, "tweens drive float, glm::vec2/3/4 or glm::quat");
    static_assert(std::is_invocable_v<Setter&, const T&>, "the setter must take the getter's type");
    float packed[4] = {};
    Traits::Pack(endValue, packed);
    return CreateValueTween(
        Traits::kind, TweenMotion::To, packed, duration,
        [g = std::move(getter)](float* out) mutable { Traits::Pack(g(), out); },
        [s = std::move(setter)](const float* in) mutable { s(Traits::Unpack(in)); });
}

template <class T>
Tween TweenManager::To(T* value, const std::type_identity_t<T>& endValue, float duration) {
    return To([value] { return *value; }, [value](const T& v) { *value = v; }, endValue, duration)
        .SetTarget(value);
}

template <class Getter, class Setter>
Tween TweenManager::Punch(Getter getter, Setter setter, const TweenValueOf<Getter>& punch, float duration,
                          int vibrato, float elasticity) {
    using T = TweenValueOf<Getter>;
    using Traits = TweenValueTraits<T>;
    static_assert(Traits::supported && Traits::kind != TweenValueKind::Quat,
                  "punch a float or a glm::vec2/3/4 (Euler angles for rotations)");
    float packed[4] = {};
    Traits::Pack(punch, packed);
    Tween t = CreateValueTween(
        Traits::kind, TweenMotion::Punch, packed, duration,
        [g = std::move(getter)](float* out) mutable { Traits::Pack(g(), out); },
        [s = std::move(setter)](const float* in) mutable { s(Traits::Unpack(in)); });
    SetPunchShape(t, vibrato, elasticity);
    return t;
}

template <class Getter, class Setter>
Tween TweenManager::Shake(Getter getter, Setter setter, const TweenValueOf<Getter>& strength, float duration,
                          int vibrato) {
    using T = TweenValueOf<Getter>;
    using Traits = TweenValueTraits<T>;
    static_assert(Traits::supported && Traits::kind != TweenValueKind::Quat,
                  "shake a float or a glm::vec2/3/4 (Euler angles for rotations)");
    float packed[4] = {};
    Traits::Pack(strength, packed);
    Tween t = CreateValueTween(
        Traits::kind, TweenMotion::Shake, packed, duration,
        [g = std::move(getter)](float* out) mutable { Traits::Pack(g(), out); },
        [s = std::move(setter)](const float* in) mutable { s(Traits::Unpack(in)); });
    SetPunchShape(t, vibrato, 0.f);
    return t;
}

}  // namespace gp
