/*
 * Turns calls on tween handles into reads and writes of the records a manager keeps. Calls go
 * through Resolve, which yields the live record or null; on null a setter does nothing and a query
 * returns a neutral value. Setters store straight into the record, some of them only after
 * CanRetime agrees. Calls that move or end playback are passed on to the manager, because they can
 * run callbacks and kill the record.
 */
#include "platform/tween/Tween.h"

#include <limits>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenRecord.h"

namespace gp {

namespace {

// Timing is fixed once a record started or joined a sequence.
bool CanRetime(const TweenRecord* r, const char* what) {
    // A dead handle is turned away silently; the warning is kept for live records.
    if (!r) return false;
    if (r->started || r->owned) {
        Log::Warning(std::string("Tween: ") + what + " after the start or inside a sequence is ignored");
        return false;
    }
    return true;
}

}  // namespace

// Serial 0 marks a default-made handle, and a differing serial one from another manager, whose
// index would point at an unrelated record here. The pointer is good for immediate use only: any
// callback may kill the record, so look it up again afterwards.
template <class Self>
TweenRecord* TweenHandle<Self>::Resolve() const {
    TweenManager* m = TweenManager::current;
    if (!m || _manager == 0 || m->_serial != _manager) return nullptr;
    return m->Find(_index, _generation);
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
    return Resolve() != nullptr;
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
    const TweenRecord* r = Resolve();
    // A record that reached its end stays alive until the manager kills it, hence the separate
    // test of completed.
    return r && !r->paused && !r->owned && !r->completed;
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
    const TweenRecord* r = Resolve();
    if (!r) return 0.f;
    double played = std::max(r->position - r->delay, 0.0);
    const double total = r->TotalLength();
    if (total >= 0.0) played = std::min(played, total);
    // Position counts from before the delay. With delay 1, duration 2, position 6 and loopIndex 2,
    // played is 5 and the current loop stands at 5 - 2 * 2 = 1 second.
    if (!includeLoops && r->duration > 0.0)
        played = std::clamp(played - static_cast<double>(r->loopIndex) * r->duration, 0.0, r->duration);
    return static_cast<float>(played);
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
    const TweenRecord* r = Resolve();
    if (!r) return 0.f;
    if (!includeLoops) return static_cast<float>(r->duration);
    if (r->loops < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(r->duration * r->loops);
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
    const TweenRecord* r = Resolve();
    if (!r) return 0;
    return static_cast<int>(r->completed ? r->loops : r->loopIndex);
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
    TweenRecord* r = Resolve();
    if (CanRetime(r, "SetDelay")) r->delay = TweenSeconds(seconds, "delay");
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
    TweenRecord* r = Resolve();
    if (!CanRetime(r, "SetLoops")) return Me();
    // Stores -1 for any negative count, so -5 becomes -1, and 0 becomes 1.
    r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    r->loopType = type;
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetUpdate(bool independentOfTimeScale) {
    // Allowed at any time, since Update picks the delta anew for every step.
    if (TweenRecord* r = Resolve()) r->independent = independentOfTimeScale;
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetLink(std::weak_ptr<void> token) {
    if (TweenRecord* r = Resolve()) {
        r->link = std::move(token);
        // An empty weak_ptr also counts as expired, so this flag tells "never linked" from "owner
        // gone".
        r->hasLink = true;
    }
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetTarget(const void* target) {
    if (TweenRecord* r = Resolve()) r->target = target;
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::SetId(int id) {
    if (TweenRecord* r = Resolve()) {
        r->id = id;
        // Makes every int usable as an id, 0 included; KillById skips records without the flag.
        r->hasId = true;
    }
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnStart(std::function<void()> fn) {
    // Replaces the earlier callback rather than adding a second one; an empty function removes it.
    // The other callback setters do the same.
    if (TweenRecord* r = Resolve()) r->fn.onStart = std::move(fn);
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(std::function<void()> fn) {
    if (TweenRecord* r = Resolve()) r->fn.onUpdate = std::move(fn);
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnStepComplete(std::function<void()> fn) {
    if (TweenRecord* r = Resolve()) r->fn.onStepComplete = std::move(fn);
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(std::function<void()> fn) {
    if (TweenRecord* r = Resolve()) r->fn.onComplete = std::move(fn);
    return Me();
}

template <class Self>
Self& TweenHandle<Self>::OnKill(std::function<void()> fn) {
    if (TweenRecord* r = Resolve()) r->fn.onKill = std::move(fn);
    return Me();
}

template <class Self>
void TweenHandle<Self>::Goto(float time) {
    if (TweenRecord* r = Resolve()) TweenManager::current->GotoRecord(*r, time);
}

template <class Self>
void TweenHandle<Self>::Complete() {
    if (TweenRecord* r = Resolve()) TweenManager::current->CompleteRecord(*r);
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
    TweenRecord* r = Resolve();
    if (!r) return;
    if (complete && !r->owned) TweenManager::current->CompleteRecord(*r);
    // CompleteRecord has already killed the record by now, so the second lookup finds nothing.
    // This kill serves plain kills and tweens owned by a sequence.
    if ((r = Resolve())) TweenManager::current->KillRecord(*r, true);
}

template <class Self>
void TweenHandle<Self>::Pause() {
    // Update skips a paused record without adding to its elapsed time, so Play carries on from the
    // same point.
    if (TweenRecord* r = Resolve()) r->paused = true;
}

template <class Self>
void TweenHandle<Self>::Play() {
    if (TweenRecord* r = Resolve()) r->paused = false;
}

// The member templates are defined in this source file, so each handle type needs its
// instantiation here for other files to link.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

Tween& Tween::SetEase(Ease ease) { return SetEase(ease, 0.f, 0.f); }

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    if (TweenRecord* r = Resolve()) {
        r->ease = ease;
        r->overshoot = std::isfinite(overshootOrAmplitude) ? overshootOrAmplitude : 0.f;
        r->period = std::isfinite(period) ? period : 0.f;
        // Drops an earlier custom curve so it cannot compete with the named ease.
        r->fn.customEase = nullptr;
    }
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
    if (TweenRecord* r = Resolve()) r->fn.customEase = std::move(curve);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    TweenRecord* r = Resolve();
    if (CanRetime(r, "SetRelative")) r->relative = relative;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    TweenRecord* r = Resolve();
    if (CanRetime(r, "SetSpeedBased")) r->speedBased = speedBased;
    return *this;
}

Tween& Tween::From() {
    if (TweenRecord* r = Resolve()) TweenManager::current->FromCurrent(*r);
    return *this;
}

// The buffer lives on the stack of the calling From template, so it is valid for this call only.
Tween& Tween::FromValue(TweenValueKind kind, const float* packed) {
    if (TweenRecord* r = Resolve()) TweenManager::current->FromGiven(*r, kind, packed);
    return *this;
}

}  // namespace gp
