/*
 * Keeps two lists: delayed or repeating calls, and coroutines. Invoke and StartRoutine add to
 * them, and RunInvokes and RunRoutines work through them against Time::time() and each routine's
 * own wait. Cancelling and stopping only set flags, so a callback or routine may cancel itself or
 * others while its list is being run. The flagged entries are removed later by DropFinished and
 * Reap. _nextDue must never be later than the earliest live call, because RunInvokes trusts it to
 * skip whole frames.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace gp {

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
    // Destroying a coroutine that is not suspended is undefined behaviour, so one that is in the
    // middle of running is passed over here.
    for (auto& r : _routines)
        if (r->handle && !r->running) r->handle.destroy();
    _routines.clear();
    _invokes.clear();
    _nextDue = kNever;
    _cancelled = 0;
}

void Scheduler::Invoke(Component* owner, const std::string& key, float delay, float rate, std::function<void()> fn) {
    // A NaN due time would compare false with everything, so the call would never come due and the
    // sort in RunInvokes would lose its ordering.
    if (!std::isfinite(delay) || delay < 0) delay = 0;
    if (!std::isfinite(rate)) rate = 0;
    if (owner) owner->_scheduled = true;
    const double due = Time::time() + delay;
    // Without this, RunInvokes could return early on the old bound and miss the new call.
    _nextDue = std::min(_nextDue, due);
    _invokes.push_back({Ref<Component>(owner), owner, key, due, rate, std::move(fn), ++_seq});
}

// Matches owners by the raw pointer and only marks entries. The purge at the end needs more than
// 64 marks that also make up over half of the list: 65 of 129 triggers it, 65 of 130 does not.
// During RunInvokes it is skipped, since that pass ends with its own purge.
void Scheduler::CancelInvoke(const Component* owner, const std::string* key) {
    for (auto& e : _invokes)
        if (!e.cancelled && e.ownerKey == owner && (!key || e.key == *key)) {
            e.cancelled = true;
            ++_cancelled;
        }
    // Cancelled calls wait for the next pass to be dropped; one far off must
    // not let them pile up.
    if (!_inInvokes && _cancelled > 64 && _cancelled * 2 > _invokes.size()) DropFinished();
}

// Recomputes _nextDue from the entries that remain. Cancelling the earliest call leaves _nextDue
// too early until then, which costs at most a needless pass, never a missed call.
void Scheduler::DropFinished() {
    _invokes.erase(
        std::remove_if(_invokes.begin(), _invokes.end(), [](const InvokeEntry& e) { return e.cancelled || !e.owner; }),
        _invokes.end());
    _cancelled = 0;
    _nextDue = kNever;
    for (const InvokeEntry& e : _invokes) _nextDue = std::min(_nextDue, e.due);
}

bool Scheduler::IsInvoking(const Component* owner, const std::string& key) const {
    for (auto& e : _invokes)
        if (!e.cancelled && e.ownerKey == owner && e.key == key && e.owner) return true;
    return false;
}

void Scheduler::RunInvokes() {
    double now = Time::time();
    // Most frames nothing is due: the earliest due time says so without a pass.
    if (now < _nextDue) return;
    _inInvokes = true;
    // Collect what is due now, in (due, seq) order; entries added while running
    // are not in this batch.
    std::vector<size_t> due;
    for (size_t i = 0; i < _invokes.size(); ++i)
        if (!_invokes[i].cancelled && _invokes[i].due <= now) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const auto &x = _invokes[a], &y = _invokes[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    // Sequence numbers stay valid when a callback adds entries or cancels others; iterators into
    // the vector would not.
    std::vector<uint64_t> seqs;
    for (size_t i : due) seqs.push_back(_invokes[i].seq);
    for (uint64_t s : seqs) {
        // Look up by seq: the vector may have grown while earlier calls ran.
        auto it = std::find_if(_invokes.begin(), _invokes.end(), [&](const InvokeEntry& e) { return e.seq == s; });
        if (it == _invokes.end() || it->cancelled) continue;
        if (!it->owner) {
            it->cancelled = true;
            continue;
        }
        // Runs a copy, because the callback may call Invoke and reallocate _invokes, which would
        // destroy the function while it executes.
        std::function<void()> fn = it->fn;
        // The entry is settled before the call, as the iterator may be stale afterwards and the
        // callback must be able to cancel its own repeat. With rate 1, due 10 and now 13.5, due
        // first becomes 11, which is below 12.5, so it is set to 13.5 and the call runs again next
        // frame.
        if (it->rate > 0) {
            it->due += it->rate;
            // A long frame catches up one call per frame rather than in a burst.
            if (it->due < now - it->rate) it->due = now;
        } else {
            it->cancelled = true;
        }
        if (fn) fn();
    }
    _inInvokes = false;
    DropFinished();
}

// Returns 0 for an invalid routine; real ids start at 1. A routine that finishes during this first
// run still returns its id, and its entry stays flagged as stopped until the next Reap.
uint64_t Scheduler::StartRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return 0;
    if (owner) owner->_scheduled = true;
    auto e = std::make_unique<RoutineEntry>();
    e->id = ++_routineIds;
    e->owner = Ref<Component>(owner);
    e->ownerKey = owner;
    e->handle = routine.Release();
    // The entry lives on the heap, so this pointer survives _routines growing when the routine
    // starts another one.
    RoutineEntry* raw = e.get();
    _routines.push_back(std::move(e));
    // Runs at once up to its first wait.
    raw->running = true;
    raw->handle.resume();
    raw->running = false;
    uint64_t id = raw->id;
    if (raw->handle.done() || raw->stopped) {
        if (raw->handle.promise().error) {
            try {
                std::rethrow_exception(raw->handle.promise().error);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Routine failed: ") + ex.what());
            } catch (...) {
                Log::Error("Routine failed");
            }
        }
        raw->stopped = true;
    }
    return id;
}

// Only flags the entry, so a routine may stop itself; its coroutine frame is freed later by Reap.
void Scheduler::StopRoutine(uint64_t id) {
    for (auto& r : _routines)
        if (r->id == id) r->stopped = true;
}

void Scheduler::StopAllRoutines(const Component* owner) {
    for (auto& r : _routines)
        if (r->ownerKey == owner) r->stopped = true;
}

size_t Scheduler::RoutineCount() const {
    size_t n = 0;
    for (auto& r : _routines) n += r->stopped ? 0 : 1;
    return n;
}

// Only the innermost sub-routine holds the wait that matters, so the child links are followed down
// to it. When it finishes, its parent is resumed in the same frame, and so on upwards until
// something waits again or the outermost routine ends.
void Scheduler::Advance(RoutineEntry& e) {
    Routine::Handle leaf = e.handle;
    while (leaf.promise().child) leaf = leaf.promise().child;
    if (!RoutineWaitIsOver(leaf.promise().wait)) return;
    e.running = true;
    for (;;) {
        leaf.resume();
        if (e.stopped) break;
        if (!leaf.done()) break;  // waits again (possibly on a new sub-routine)
        // Copied out because destroying the leaf below also destroys the promise that holds the
        // error.
        std::exception_ptr err = leaf.promise().error;
        if (err) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                Log::Error(std::string("Routine failed: ") + ex.what());
            } catch (...) {
                Log::Error("Routine failed");
            }
        }
        if (leaf == e.handle) {
            e.stopped = true;
            break;
        }
        Routine::Handle parent = leaf.promise().parent;
        // Unlinked before the child is destroyed; otherwise the next Advance would follow a
        // dangling handle.
        parent.promise().child = {};
        leaf.destroy();
        leaf = parent;
        if (err) {  // a failed sub-routine ends its callers too
            e.stopped = true;
            break;
        }
    }
    e.running = false;
}

void Scheduler::RunRoutines() {
    // The count is fixed up front, so routines started during this pass are first advanced in the
    // next one.
    size_t n = _routines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *_routines[i];
        if (e.stopped) continue;
        Component* owner = e.owner.get();
        if (!owner) {
            e.stopped = true;
            continue;
        }
        Advance(e);
    }
    Reap();
}

// An entry that is stopped but still running is kept for a later pass, because its coroutine is
// still executing.
void Scheduler::Reap() {
    auto it = std::remove_if(_routines.begin(), _routines.end(), [](std::unique_ptr<RoutineEntry>& r) {
        if (!r->stopped || r->running) return false;
        if (r->handle) r->handle.destroy();
        r->handle = {};
        return true;
    });
    _routines.erase(it, _routines.end());
}

}  // namespace gp
