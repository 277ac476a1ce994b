/*
 * Builds timelines out of tweens and callbacks and moves their playhead. The Sequence methods
 * check that the record may still change, then place items using two running values, the current
 * end (`duration`) and the start of the last tween (`lastItemAt`). In playback DriveSequence walks
 * the items front to back and hands any backward move to RewindSequence, which walks them in
 * reverse. Child tweens are looked up by index and generation each time, and an item whose tween
 * is not found is skipped.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenRecord.h"

namespace gp {

namespace {

// An inactive handle is refused silently, a started sequence with a warning. Callers still return
// the handle, so a chain of calls goes on.
bool CanAdd(const TweenRecord* seq, const char* what) {
    if (!seq) return false;
    if (seq->started) {
        Log::Warning(std::string("Sequence: ") + what + " after the sequence started is ignored");
        return false;
    }
    return true;
}

double AtTime(float atTime) {
    // Must come before the max below, which would let NaN through because its comparison with 0 is
    // false.
    if (std::isnan(atTime)) {
        Log::Warning("Sequence: insert time is NaN, using 0");
        return 0.0;
    }
    return std::max(static_cast<double>(atTime), 0.0);
}

// An empty function adds nothing. The end is stretched to reach the callback, but lastItemAt
// stays, so a following Join still lines up with the last tween.
void AddCallback(TweenRecord& seq, double at, std::function<void()> fn) {
    if (!fn) return;
    SequenceItem item;
    item.at = at;
    item.isCallback = true;
    item.callback = std::move(fn);
    seq.items.push_back(std::move(item));
    seq.duration = std::max(seq.duration, at);
}

}  // namespace

void TweenManager::AddToSequence(TweenRecord& seq, TweenRecord& tween, double at, const char* what) {
    if (tween.owned) {
        Log::Warning(std::string("Sequence: ") + what + " of a tween that already belongs to a sequence is ignored");
        return;
    }
    if (tween.started) {
        Log::Warning(std::string("Sequence: ") + what + " of a tween that already started is ignored");
        return;
    }
    BusyScope busy(*this);
    // Has to precede the length below: a negative loop count would give a negative slot.
    if (tween.loops < 0) {
        Log::Warning("Sequence: a tween with endless loops plays once inside a sequence");
        tween.loops = 1;
    }
    // Settles the duration that the slot length is computed from, so it cannot come later.
    if (tween.speedBased) ResolveSpeed(tween);
    tween.owned = true;
    _needsCompaction = true;
    SequenceItem item;
    item.at = at;
    // A delay of 0.5 with two loops of 1 second takes a slot of 2.5.
    item.length = tween.delay + tween.duration * tween.loops;
    item.index = tween.index;
    item.generation = tween.generation;
    seq.items.push_back(std::move(item));
    seq.lastItemAt = at;
    // A joined or inserted tween may finish before the current end, so the end only ever grows: a
    // length of 1 at time 1 leaves a duration of 3 as it is.
    seq.duration = std::max(seq.duration, at + seq.items.back().length);
}

// Moves the playhead forwards within one loop: items run in start order and
// callbacks fire as they are passed. Backwards it rewinds instead.
void TweenManager::DriveSequence(TweenRecord& seq, double to, bool silent) {
    if (to < seq.seqTime) {
        RewindSequence(seq, to);
        return;
    }
    // A callback may kill this sequence while the loop runs, so the check after each item compares
    // this generation and stops if the record has changed.
    const std::uint32_t gen = seq.generation;
    seq.seqTime = to;
    for (std::size_t j = 0; j < seq.items.size(); ++j) {
        SequenceItem& item = seq.items[j];
        if (item.at > to) continue;
        if (item.isCallback) {
            if (item.fired) continue;
            // Set before the call, so a nested drive cannot fire it twice. It is also set when
            // silent: a callback skipped that way stays quiet until a rewind re-arms it.
            item.fired = true;
            if (!silent && item.callback) item.callback();
        } else if (TweenRecord* t = Find(item.index, item.generation)) {
            // A child whose linked object is gone is killed rather than moved.
            if (LinkExpired(*t))
                KillRecord(*t, false);
            else
                Seek(*t, std::min(to - item.at, item.length), silent);
        }
        if (!seq.alive || seq.generation != gen) return;
    }
}

// Tweens only move their values back (latest first) and callbacks at or after
// the new playhead re-arm; nothing fires.
void TweenManager::RewindSequence(TweenRecord& seq, double to) {
    seq.seqTime = to;
    // Latest first, so when several tweens write one value, the earliest has the last word. The
    // test comes before the decrement, which also covers an empty list.
    for (std::size_t j = seq.items.size(); j-- > 0;) {
        SequenceItem& item = seq.items[j];
        if (item.isCallback) {
            if (to <= item.at) item.fired = false;
            continue;
        }
        // Tweens that end at or before the new playhead keep their end value. The second test
        // catches zero-length ones starting exactly there, which the first would miss.
        if (!(to < item.at + item.length || to <= item.at)) continue;
        TweenRecord* t = Find(item.index, item.generation);
        if (!t) continue;
        if (LinkExpired(*t))
            KillRecord(*t, false);
        else
            SeekBack(*t, std::max(to - item.at, 0.0));
    }
}

Sequence& Sequence::Append(const Tween& tween) {
    TweenRecord* seq = Resolve();
    if (!CanAdd(seq, "Append")) return Me();
    // The current end includes intervals and callbacks, so the tween starts after any trailing
    // pause.
    if (TweenRecord* t = tween.Resolve())
        TweenManager::current->AddToSequence(*seq, *t, seq->duration, "Append");
    else
        Log::Warning("Sequence: Append of an inactive tween is ignored");
    return Me();
}

Sequence& Sequence::Join(const Tween& tween) {
    TweenRecord* seq = Resolve();
    if (!CanAdd(seq, "Join")) return Me();
    if (TweenRecord* t = tween.Resolve())
        TweenManager::current->AddToSequence(*seq, *t, seq->lastItemAt, "Join");
    else
        Log::Warning("Sequence: Join of an inactive tween is ignored");
    return Me();
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
    TweenRecord* seq = Resolve();
    if (!CanAdd(seq, "Insert")) return Me();
    if (TweenRecord* t = tween.Resolve())
        TweenManager::current->AddToSequence(*seq, *t, AtTime(atTime), "Insert");
    else
        Log::Warning("Sequence: Insert of an inactive tween is ignored");
    return Me();
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenRecord* seq = Resolve();
    if (!CanAdd(seq, "AppendInterval")) return Me();
    // No item is stored; only the end moves. A later Append starts after the gap, while Join still
    // uses the last tween's start.
    seq->duration += TweenSeconds(seconds, "interval");
    return Me();
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenRecord* seq = Resolve();
    if (!CanAdd(seq, "PrependInterval")) return Me();
    const double shift = TweenSeconds(seconds, "interval");
    // Items, lastItemAt and the end move together. Starts at 0 and 2 with end 3 become 1 and 3
    // with end 4 after a shift of 1.
    for (SequenceItem& item : seq->items) item.at += shift;
    seq->lastItemAt += shift;
    seq->duration += shift;
    return Me();
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    TweenRecord* seq = Resolve();
    // A callback has no length, so the next Append starts at this same time.
    if (CanAdd(seq, "AppendCallback")) AddCallback(*seq, seq->duration, std::move(fn));
    return Me();
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    TweenRecord* seq = Resolve();
    if (CanAdd(seq, "InsertCallback")) AddCallback(*seq, AtTime(atTime), std::move(fn));
    return Me();
}

}  // namespace gp
