/*
 * Keeps tweens and sequences as pooled records and advances the standalone ones every frame.
 * Records sit in fixed chunks and are named by index plus generation, both in handles and in the
 * active list. Update adds the frame delta to each record's elapsed time and seeks to it, which
 * may run user callbacks. A kill therefore only marks the record and queues it; Flush later
 * destroys its captures, frees the slot and compacts the active list. BusyScope brackets the calls
 * that may kill, so that references stay usable until the outermost one ends.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/TweenRecord.h"

namespace gp {

namespace {
// Records per chunk; chunks never move, so references survive growth.
constexpr std::uint32_t kChunkSize = 256;
}  // namespace

TweenManager* TweenManager::current = nullptr;
std::uint32_t TweenManager::s_nextSerial = 1;

TweenManager::TweenManager() : _serial(s_nextSerial++) {
    // After wrapping around, 0 is skipped because it marks a handle without a manager.
    if (s_nextSerial == 0) s_nextSerial = 1;
    current = this;
}

TweenManager::~TweenManager() {
    {
        // The inner block ends the busy scope before current is cleared. Walking all records
        // instead of the active list also covers those owned by sequences.
        BusyScope busy(*this);
        for (std::uint32_t i = 0; i < _recordCount; ++i) KillRecord(At(i), false);
    }
    if (current == this) current = nullptr;
}

void TweenManager::SetCapacity(int tweens, int sequences) {
    if (tweens < 1 || sequences < 0) {
        Log::Warning("TweenManager: capacity of " + std::to_string(tweens) + " tweens and " +
                     std::to_string(sequences) + " sequences is invalid, keeping " +
                     std::to_string(_tweenCapacity) + " and " + std::to_string(_sequenceCapacity));
        return;
    }
    _tweenCapacity = tweens;
    _sequenceCapacity = sequences;
    // Both kinds share one pool, filled in whole chunks: 300 tweens and 50 sequences need 350
    // records, so an empty pool grows to 512. A smaller request later lowers the limits but frees
    // no records.
    const std::size_t total = static_cast<std::size_t>(tweens) + static_cast<std::size_t>(sequences);
    _active.reserve(total);
    _free.reserve(total);
    _pendingRelease.reserve(total);
    while (_recordCount < total) AddChunk();
}

// Index 300 is slot 44 of chunk 1. There is no bounds check here; Find does it for indices that
// come from handles.
TweenRecord& TweenManager::At(std::uint32_t index) const {
    return _chunks[index / kChunkSize][index % kChunkSize];
}

// KillRecord clears alive and raises the generation, so an old handle does not match even when a
// newer tween uses the same slot.
TweenRecord* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const {
    if (index >= _recordCount) return nullptr;
    TweenRecord& r = At(index);
    return (r.alive && r.generation == generation) ? &r : nullptr;
}

void TweenManager::AddChunk() {
    auto chunk = std::make_unique<TweenRecord[]>(kChunkSize);
    // A record knows its own index, so a reference is enough to build a handle or to return the
    // slot to the free list.
    for (std::uint32_t i = 0; i < kChunkSize; ++i) chunk[i].index = _recordCount + i;
    _chunks.push_back(std::move(chunk));
    // Lowest index first, so a fresh pool hands out records in memory order.
    for (std::uint32_t i = kChunkSize; i-- > 0;) _free.push_back(_recordCount + i);
    _recordCount += kChunkSize;
}

TweenRecord& TweenManager::Allocate(TweenRecordKind kind) {
    const bool isSequence = kind == TweenRecordKind::Sequence;
    int& live = isSequence ? _liveSequences : _liveTweens;
    int& capacity = isSequence ? _sequenceCapacity : _tweenCapacity;
    if (live >= capacity) {
        const int old = capacity;
        // Capacity is a threshold for the warning, not the size of the pool: 200 becomes 400, and
        // 0 becomes 1 because doubling would leave it at 0.
        capacity = std::max(capacity * 2, 1);
        Log::Warning("TweenManager: more than " + std::to_string(old) +
                     (isSequence ? " sequences" : " tweens") + " alive, capacity raised to " +
                     std::to_string(capacity));
    }
    ++live;
    if (_free.empty()) AddChunk();
    const std::uint32_t index = _free.back();
    _free.pop_back();
    TweenRecord& r = At(index);
    // The generation has to survive the reset, as it is what keeps old handles to this slot from
    // matching.
    r.Reset();
    r.alive = true;
    r.kind = kind;
    r.seed = _nextSeed++;
    _active.push_back({index, r.generation});
    return r;
}

void TweenManager::Flush() {
    // A capture's destructor can call back into the manager and get here again; the outer loop
    // then picks up whatever that call queued.
    if (_flushing) return;
    _flushing = true;
    // Releasing runs the destructors of user captures, which may kill or create
    // tweens; keep going until nothing is pending.
    while (!_pendingRelease.empty()) {
        const std::uint32_t index = _pendingRelease.back();
        // Taken off the list first, because Release may append to it.
        _pendingRelease.pop_back();
        Release(At(index));
    }
    if (_needsCompaction) {
        _needsCompaction = false;
        // Moves the kept entries forward in place, preserving creation order. With A, a dead B and
        // C, C moves to position 1 and kept ends at 2. Records that joined a sequence drop out
        // too, as their sequence drives them.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _active.size(); ++i) {
            const ActiveEntry e = _active[i];
            const TweenRecord* r = Find(e.index, e.generation);
            if (r && !r->owned) _active[kept++] = e;
        }
        _active.erase(_active.begin() + static_cast<std::ptrdiff_t>(kept), _active.end());
    }
    _flushing = false;
}

void TweenManager::Release(TweenRecord& r) {
    {
        // The callables move to a local, so their captures are destroyed while the record's own
        // slots are already empty. The index is freed only afterwards, so a tween created by such
        // a destructor cannot take this slot halfway through.
        TweenCallables dropped;
        std::swap(dropped, r.fn);
        r.link.reset();
    }
    r.items.clear();
    _free.push_back(r.index);
}

// Visits each standalone record and then, for a sequence, its direct items. The size is read once,
// so records created by f are not visited.
template <class F>
void TweenManager::ForEachLive(F&& f) const {
    const std::size_t n = _active.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ActiveEntry e = _active[i];
        TweenRecord* r = Find(e.index, e.generation);
        // An owned record can linger in the list until the next compaction; skipping it avoids a
        // second visit, since its sequence leads to it.
        if (!r || r->owned) continue;
        f(*r);
        // If f killed the sequence, its items died with it.
        if (r->kind != TweenRecordKind::Sequence || !Find(e.index, e.generation)) continue;
        for (std::size_t j = 0; j < r->items.size(); ++j) {
            const SequenceItem& item = r->items[j];
            if (item.isCallback) continue;
            if (TweenRecord* t = Find(item.index, item.generation)) f(*t);
        }
    }
}

Tween TweenManager::CreateValueTween(TweenValueKind kind, TweenMotion motion, const float* given, float duration,
                                     std::function<void(float*)> get, std::function<void(const float*)> set) {
    TweenRecord& r = Allocate(TweenRecordKind::Value);
    r.valueKind = kind;
    r.motion = motion;
    r.components = TweenComponents(kind);
    // Copies four floats whatever the kind, so callers must pass a full, zero-padded buffer.
    std::copy(given, given + 4, r.given);
    r.duration = TweenSeconds(duration, "duration");
    // Keeps the number given at creation, which a speed-based tween reads as units per second.
    r.speed = static_cast<float>(r.duration);
    r.fn.get = std::move(get);
    r.fn.set = std::move(set);
    return Tween(_serial, r.index, r.generation);
}

void TweenManager::SetPunchShape(const Tween& t, int vibrato, float elasticity) {
    TweenRecord* r = t.Resolve();
    if (!r) return;
    if (vibrato < 1) {
        Log::Warning("Tween: vibrato " + std::to_string(vibrato) + " is below 1, using 1");
        vibrato = 1;
    }
    r->vibrato = vibrato;
    // NaN is caught first because std::clamp would let it through.
    r->elasticity = std::isnan(elasticity) ? 1.f : std::clamp(elasticity, 0.f, 1.f);
    r->ease = Ease::Linear;
}

Sequence TweenManager::CreateSequence() {
    TweenRecord& r = Allocate(TweenRecordKind::Sequence);
    r.ease = Ease::Linear;
    return Sequence(_serial, r.index, r.generation);
}

// The getter returns a constant, so the tween starts at from. An empty onValue is tolerated and
// leaves a tween that only runs its time.
Tween TweenManager::VirtualFloat(float from, float to, float duration, std::function<void(float)> onValue) {
    return To([from] { return from; },
              [fn = std::move(onValue)](float v) {
                  if (fn) fn(v);
              },
              to, duration);
}

// The wait is the record's delay and fn is its completion callback. Completing the tween early
// therefore calls fn, killing it does not, and calling OnComplete on the returned handle replaces
// fn.
Tween TweenManager::DelayedCall(float delay, std::function<void()> fn, bool independentOfTimeScale) {
    TweenRecord& r = Allocate(TweenRecordKind::Value);
    r.delay = TweenSeconds(delay, "delay");
    r.independent = independentOfTimeScale;
    r.ease = Ease::Linear;
    r.fn.onComplete = std::move(fn);
    return Tween(_serial, r.index, r.generation);
}

void TweenManager::Update(float scaledDt, float unscaledDt) {
    auto sane = [this](float dt, const char* which) {
        // NaN fails the first comparison and infinity the second. Both deltas share one warning
        // for the manager's lifetime.
        if (dt >= 0.f && std::isfinite(dt)) return static_cast<double>(dt);
        if (!_warnedDelta) {
            _warnedDelta = true;
            Log::Warning(std::string("TweenManager: ") + which + " frame delta " + std::to_string(dt) +
                         " is not a finite non-negative number, using 0");
        }
        return 0.0;
    };
    const double scaled = sane(scaledDt, "scaled");
    const double unscaled = sane(unscaledDt, "unscaled");
    if (_updating) {
        Log::Warning("TweenManager: Update called from inside a tween callback is ignored");
        return;
    }
    _updating = true;
    BusyScope busy(*this);
    // Records appended while we walk (created by callbacks) wait for the next Update.
    const std::size_t n = _active.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Copied, not referenced: a callback that creates a tween can make the vector reallocate.
        const ActiveEntry e = _active[i];
        TweenRecord* r = Find(e.index, e.generation);
        if (!r || r->owned || r->paused) continue;
        // Tested before Seek, so the setter is not called once the linked object is gone.
        if (LinkExpired(*r)) {
            KillRecord(*r, false);
            continue;
        }
        // Elapsed includes the delay: with a delay of 0.5, four steps of 0.25 give 1.0, of which
        // 0.5 is played.
        r->elapsed += r->independent ? unscaled : scaled;
        Seek(*r, r->elapsed, false);
        // A callback may have killed the record during Seek, so completed counts only while the
        // generation still matches.
        if (Find(e.index, e.generation) && r->completed) KillRecord(*r, true);
    }
    _updating = false;
}

// Marks the record dead before any callback runs, so handles read as inactive inside OnKill and a
// nested kill returns at once. The contents stay in place until Flush, which lets callers up the
// stack keep using their reference.
void TweenManager::KillRecord(TweenRecord& r, bool fireOnKill) {
    if (!r.alive) return;
    BusyScope busy(*this);
    r.alive = false;
    // Skips 0 on wrap-around, the generation of a default-made handle.
    if (++r.generation == 0) r.generation = 1;
    (r.kind == TweenRecordKind::Sequence ? _liveSequences : _liveTweens) -= 1;
    _pendingRelease.push_back(r.index);
    _needsCompaction = true;
    if (r.kind == TweenRecordKind::Sequence) {
        // Items die before the sequence's own OnKill fires.
        for (std::size_t j = 0; j < r.items.size(); ++j) {
            const SequenceItem& item = r.items[j];
            if (item.isCallback) continue;
            if (TweenRecord* t = Find(item.index, item.generation)) KillRecord(*t, fireOnKill);
        }
    }
    if (fireOnKill && r.fn.onKill && !LinkExpired(r)) {
        // Moved out so that it fires at most once and its captures go as soon as it returns.
        std::function<void()> fn = std::move(r.fn.onKill);
        r.fn.onKill = nullptr;
        fn();
    }
}

void TweenManager::CompleteRecord(TweenRecord& r) {
    if (r.owned) {
        Log::Warning("Tween: Complete() on a tween inside a sequence is ignored; complete the sequence");
        return;
    }
    BusyScope busy(*this);
    const std::uint32_t gen = r.generation;
    // Starting comes first because a speed-based tween learns its duration only then, and the end
    // is computed from it.
    if (!r.started) {
        Seek(r, r.delay, false);
        if (!Find(r.index, gen)) return;
    }
    // Turns an endless tween into a finite one: at loopIndex 3 it gets 4 loops, so with delay 0.5
    // and duration 2 the end is 8.5. The cap keeps the count within int.
    if (r.loops < 0) r.loops = static_cast<int>(std::min<std::int64_t>(r.loopIndex + 1, 1 << 30));
    const double end = r.delay + r.duration * r.loops;
    if (!r.completed) Seek(r, std::max(end, r.position), false);
    if (!Find(r.index, gen)) return;
    r.elapsed = r.position;
    KillRecord(r, true);
}

void TweenManager::GotoRecord(TweenRecord& r, double time) {
    if (r.owned) {
        Log::Warning("Tween: Goto() on a tween inside a sequence is ignored; move the sequence");
        return;
    }
    BusyScope busy(*this);
    const std::uint32_t gen = r.generation;
    if (!r.started) {
        Seek(r, r.delay, false);
        if (!Find(r.index, gen)) return;
    }
    // NaN is handled apart because std::max would return it here.
    double t = std::isnan(time) ? 0.0 : std::max(time, 0.0);
    const double total = r.TotalLength();
    if (total >= 0.0) t = std::min(t, total);
    const double target = r.delay + t;
    if (target >= r.position)
        Seek(r, target, false);
    else
        SeekBack(r, target);
    if (!Find(r.index, gen)) return;
    // Without this, the next Update would seek from the old elapsed time and undo the jump.
    r.elapsed = r.position;
    if (r.completed) KillRecord(r, true);
}

int TweenManager::KillAll(bool complete) {
    BusyScope busy(*this);
    int count = 0;
    ForEachLive([&](TweenRecord& r) {
        if (r.owned) return;  // dies with its sequence
        ++count;
        if (complete) CompleteRecord(r);
        // Does nothing after CompleteRecord, which has already killed the record; the busy scope
        // keeps r from being recycled in between.
        KillRecord(r, true);
    });
    return count;
}

// A matching sequence is visited before its items and takes them along, so they add nothing to the
// count even if they share its target.
int TweenManager::Kill(const void* target, bool complete) {
    if (!target) {
        Log::Warning("TweenManager: Kill(nullptr) ignored; tweens without a target are killed through their handle");
        return 0;
    }
    BusyScope busy(*this);
    int count = 0;
    ForEachLive([&](TweenRecord& r) {
        if (r.target != target) return;
        ++count;
        // A tween owned by a sequence has no end of its own to jump to, so it just dies.
        if (complete && !r.owned) CompleteRecord(r);
        KillRecord(r, true);
    });
    return count;
}

int TweenManager::KillById(int id, bool complete) {
    BusyScope busy(*this);
    int count = 0;
    ForEachLive([&](TweenRecord& r) {
        if (!r.hasId || r.id != id) return;
        ++count;
        if (complete && !r.owned) CompleteRecord(r);
        KillRecord(r, true);
    });
    return count;
}

int TweenManager::Complete(const void* target) {
    if (!target) return 0;
    BusyScope busy(*this);
    int count = 0;
    ForEachLive([&](TweenRecord& r) {
        // Items of a sequence are neither completed nor counted.
        if (r.owned || r.target != target) return;
        ++count;
        CompleteRecord(r);
    });
    return count;
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    bool found = false;
    // This callback only reads, so the walk needs no busy scope.
    ForEachLive([&](TweenRecord& r) { found = found || r.target == target; });
    return found;
}

Tween DOVirtualFloat(float from, float to, float duration, std::function<void(float)> onValue) {
    if (!TweenManager::current) {
        Log::Error("DOVirtualFloat: no TweenManager is running");
        // Setters chained onto this empty handle are no-ops, so callers need no check.
        return Tween();
    }
    return TweenManager::current->VirtualFloat(from, to, duration, std::move(onValue));
}

Tween DelayedCall(float delay, std::function<void()> fn, bool independentOfTimeScale) {
    if (!TweenManager::current) {
        Log::Error("DelayedCall: no TweenManager is running");
        return Tween();
    }
    return TweenManager::current->DelayedCall(delay, std::move(fn), independentOfTimeScale);
}

}  // namespace gp
