#pragma once
// Handles to live tweens. A handle is two ids, cheap to copy and safe to keep:
// once its tween completed or was killed (or its game ended) it reads as
// inactive and every setter is a no-op. Setters chain:
//   TweenManager::current->To(get, set, 1.f, 0.3f).SetEase(Ease::OutBack).SetDelay(0.2f);
// Set a tween up before it starts (or before it is added to a sequence); timing
// changed afterwards is ignored with a warning.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenValue.h"

namespace gp {

class TweenManager;
class Sequence;
struct TweenRecord;

enum class LoopType {
    Restart,      // every loop runs from the start to the end again
    Yoyo,         // every second loop runs backwards (the eased motion mirrored)
    Incremental,  // every loop continues from where the last one ended
};

// What tweens and sequences share. Self is the concrete handle, so that chained
// setters keep its type.
template <class Self>
class TweenHandle {
public:
    TweenHandle() = default;

    bool IsActive() const;
    // Active, not paused and not driven by a sequence that owns it.
    bool IsPlaying() const;
    // Seconds played after the delay; with includeLoops, across every loop.
    float Elapsed(bool includeLoops = true) const;
    // Seconds of one loop (a speed-based tween knows it once started); with
    // includeLoops, of every loop (infinity for endless loops). 0 when inactive.
    float Duration(bool includeLoops = false) const;
    int CompletedLoops() const;

    // Seconds before the first loop starts. NaN or negative counts as 0.
    Self& SetDelay(float seconds);
    // Plays `loops` times in all (1 = once, -1 = endlessly; 0 counts as 1).
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: advances by the unscaled frame delta, so a time scale of 0 (an open
    // advert) does not stop it.
    Self& SetUpdate(bool independentOfTimeScale);
    // The tween dies silently (no callbacks) once the token expired, so it can
    // never write into a destroyed object.
    Self& SetLink(std::weak_ptr<void> token);
    // What TweenManager::Kill(target) and friends match; usually the animated object.
    Self& SetTarget(const void* target);
    Self& SetId(int id);

    Self& OnStart(std::function<void()> fn);         // after the delay, once
    Self& OnUpdate(std::function<void()> fn);        // after every step that moved it
    Self& OnStepComplete(std::function<void()> fn);  // at the end of every loop
    Self& OnComplete(std::function<void()> fn);      // at the end of the last loop
    Self& OnKill(std::function<void()> fn);          // when it dies (also after completing)

    // Jumps to `time` seconds after the delay (clamped to the tween's length).
    // Forward jumps fire the callbacks passed on the way; backward jumps only
    // move the values. Reaching the end completes the tween.
    void Goto(float time);
    // Jumps to the end, firing the callbacks, then dies. An endless tween ends
    // at the end of its current loop.
    void Complete();
    void Kill(bool complete = false);
    void Pause();
    void Play();

protected:
    friend class TweenManager;
    friend class Sequence;

    TweenHandle(std::uint32_t manager, std::uint32_t index, std::uint32_t generation)
        : _manager(manager), _index(index), _generation(generation) {}

    TweenRecord* Resolve() const;
    Self& Me() { return static_cast<Self&>(*this); }

    std::uint32_t _manager = 0;
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;
};

// A tween of one value (or a delayed call).
class Tween : public TweenHandle<Tween> {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Back: overshoot (default 1.70158). Elastic: amplitude (>= 1) and period.
    Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.f);
    // A custom curve from 0..1 to progress (an EaseCurve fits).
    Tween& SetEase(std::function<float(float)> curve);
    // The end value is added to the start value (multiplied in for rotations).
    Tween& SetRelative(bool relative = true);
    // The duration given at creation is a speed in units (degrees for
    // rotations) per second; the real duration is distance / speed at the start.
    Tween& SetSpeedBased(bool speedBased = true);

    // From-mode: animates from the value given at creation to the current value,
    // which it reads now; the value jumps to the given one at once. Call
    // SetRelative first when the given value is an offset.
    Tween& From();
    // Starts from `startValue` (set at once) and ends at the value given at creation.
    template <class T>
    Tween& From(const T& startValue) {
        static_assert(TweenValueTraits<T>::supported, "tweens drive float, glm::vec2/3/4 or glm::quat");
        float packed[4] = {};
        TweenValueTraits<T>::Pack(startValue, packed);
        return FromValue(TweenValueTraits<T>::kind, packed);
    }

private:
    friend class TweenManager;
    friend class Sequence;
    using TweenHandle<Tween>::TweenHandle;

    Tween& FromValue(TweenValueKind kind, const float* packed);
};

extern template class TweenHandle<Tween>;

}  // namespace gp
