// How a record moves along its timeline: delay, loops, eases, punch and shake.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenRecord.h"

namespace gp {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// A frame that passes more loop ends than this skips the callbacks of the rest.
constexpr int kMaxLoopCrossings = 64;

glm::quat ToQuat(const float* v) { return TweenValueTraits<glm::quat>::Unpack(v); }

// a + b for vectors; b applied after a for rotations.
void Combine(TweenValueKind kind, const float* a, const float* b, float* out) {
    if (kind == TweenValueKind::Quat) {
        TweenValueTraits<glm::quat>::Pack(ToQuat(a) * ToQuat(b), out);
        return;
    }
    // Adds all four slots whatever the kind. Kinds with fewer components ignore the extra ones
    // when they are unpacked.
    for (int i = 0; i < 4; ++i) out[i] = a[i] + b[i];
}

// Euclidean distance; for rotations the angle between them in degrees.
double Distance(TweenValueKind kind, int components, const float* a, const float* b) {
    if (kind == TweenValueKind::Quat) {
        // q and -q are the same rotation, so the sign of the dot product is dropped. The cap at 1
        // keeps rounding from handing acos an argument that gives NaN. For a 90 degree turn the
        // dot is about 0.707, acos gives 45 degrees, and doubling gives 90.
        const float d = std::min(std::fabs(glm::dot(ToQuat(a), ToQuat(b))), 1.f);
        return glm::degrees(2.0 * std::acos(static_cast<double>(d)));
    }
    double sum = 0.0;
    for (int i = 0; i < components; ++i) {
        const double d = static_cast<double>(b[i]) - a[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// 0 at both ends; positive swings full, negative ones scaled by elasticity.
float PunchCurve(float t, int vibrato, float elasticity) {
    // With vibrato 10, t = 0.025 is the first peak and gives 0.975, while t = 0.075 is the first
    // trough and gives -0.925 times elasticity.
    if (t <= 0.f || t >= 1.f) return 0.f;
    const float s = std::sin(kTwoPi * static_cast<float>(vibrato) * t);
    return (1.f - t) * (s >= 0.f ? s : s * elasticity);
}

float Hash01(std::uint32_t seed, std::uint32_t point, std::uint32_t component) {
    std::uint32_t h = seed * 0x9E3779B9u ^ point * 0x85EBCA6Bu ^ component * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

// `vibrato` random points in -1..1 between a zero at each end, fading out,
// joined by straight lines. Deterministic per seed.
float ShakeNoise(std::uint32_t seed, float t, int vibrato, int component) {
    // With vibrato 10 there are 11 segments. At t = 0.5, pos is 5.5, so the result lies halfway
    // between point 5 (fade 6/11) and point 6 (fade 5/11). With vibrato 0 both ends of the only
    // segment are zero and nothing shakes.
    const int segments = vibrato + 1;
    auto point = [&](int j) {
        if (j <= 0 || j >= segments) return 0.f;
        const float fade = 1.f - static_cast<float>(j) / static_cast<float>(segments);
        return (Hash01(seed, static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(component)) * 2.f - 1.f) *
               fade;
    };
    const float pos = std::clamp(t, 0.f, 1.f) * static_cast<float>(segments);
    // At t = 1 pos equals segments. The cap stays on the last segment with f = 1, which lands on
    // the closing zero.
    const int i = std::min(static_cast<int>(pos), segments - 1);
    const float f = pos - static_cast<float>(i);
    const float a = point(i);
    return a + (point(i + 1) - a) * f;
}

}  // namespace

bool TweenManager::LinkExpired(const TweenRecord& r) const { return r.hasLink && r.link.expired(); }

// Returns whether the record is still the same live tween. On false the caller must stop, because
// the callback or an expired link has ended it. An empty slot returns true without looking at the
// link.
bool TweenManager::Fire(TweenRecord& r, TweenCallbackSlot slot) {
    if (!(r.fn.*slot)) return true;
    const std::uint32_t gen = r.generation;
    if (LinkExpired(r)) {
        KillRecord(r, false);
        return false;
    }
    // Moved out while it runs, so the callback may replace itself safely.
    std::function<void()> fn = std::move(r.fn.*slot);
    // A moved-from std::function has an unspecified state, so the slot is cleared explicitly. The
    // check after the call can then tell a replacement set by the callback, which is kept, from an
    // untouched slot, which gets the old callback back.
    r.fn.*slot = nullptr;
    fn();
    const bool live = r.alive && r.generation == gen;
    if (live && !(r.fn.*slot)) r.fn.*slot = std::move(fn);
    if (live && LinkExpired(r)) {
        KillRecord(r, false);
        return false;
    }
    return live;
}

// Turns a speed into a duration in seconds: a To tween from 0 to 10 at speed 5 gets 2 s. The flag
// is cleared first, so the conversion happens once and later code reads only duration.
void TweenManager::ResolveSpeed(TweenRecord& r) {
    r.speedBased = false;
    if (r.kind != TweenRecordKind::Value || r.valueKind == TweenValueKind::None) return;
    float from[4] = {};
    float to[4] = {};
    if (r.startKnown) {
        std::copy(r.start, r.start + 4, from);
        std::copy(r.end, r.end + 4, to);
    } else if (r.motion == TweenMotion::To) {
        r.fn.get(from);
        if (r.relative)
            Combine(r.valueKind, from, r.given, to);
        else
            std::copy(r.given, r.given + 4, to);
    } else {
        std::copy(r.given, r.given + 4, to);  // punch and shake: their strength
        if (r.valueKind == TweenValueKind::Quat) TweenValueTraits<glm::quat>::Pack(glm::quat(1, 0, 0, 0), from);
    }
    // Written as a negated comparison so that NaN also ends here, along with zero and negative
    // speeds, and never reaches the division.
    if (!(r.speed > 0.f)) {
        Log::Warning("Tween: speed-based tween with speed " + std::to_string(r.speed) + " runs in 0 s");
        r.duration = 0.0;
        return;
    }
    r.duration = Distance(r.valueKind, r.components, from, to) / r.speed;
}

// Runs from Seek once the delay has passed, so the getter is read then and not at creation.
// Setting started first means that user code called from here already sees a started tween. A
// silent start still reads the getter and skips only onStart.
void TweenManager::StartRecord(TweenRecord& r, bool silent) {
    r.started = true;
    if (r.kind == TweenRecordKind::Sequence) {
        // A stable sort keeps items placed at the same time in the order they had in the list.
        std::stable_sort(r.items.begin(), r.items.end(),
                         [](const SequenceItem& a, const SequenceItem& b) { return a.at < b.at; });
    } else if (r.valueKind != TweenValueKind::None) {
        if (!r.startKnown) {
            r.fn.get(r.start);
            if (r.motion != TweenMotion::To)
                std::copy(r.start, r.start + 4, r.end);
            else if (r.relative)
                Combine(r.valueKind, r.start, r.given, r.end);
            else
                std::copy(r.given, r.given + 4, r.end);
            r.startKnown = true;
        }
        if (r.speedBased) ResolveSpeed(r);
    }
    // The result of Fire is dropped, so the record may be dead on return. Seek checks for that
    // before it goes on.
    if (!silent) Fire(r, &TweenCallables::onStart);
}

// Computes the value for one loop and a phase of 0..1 within it, and hands it to the setter.
// Nothing depends on the previous step, which is why SeekBack can jump straight to an earlier
// value.
void TweenManager::ApplyValue(TweenRecord& r, std::int64_t loop, double phase) {
    if (r.valueKind == TweenValueKind::None || !r.fn.set) return;
    float t = static_cast<float>(phase);
    // Odd yoyo loops mirror the time before easing, so the curve itself plays backwards: loop 1 at
    // phase 0.25 uses t = 0.75.
    if (r.loopType == LoopType::Yoyo && (loop & 1)) t = 1.f - t;
    float out[4] = {};
    const int n = r.components;
    switch (r.motion) {
        case TweenMotion::To: {
            float e;
            if (r.fn.customEase) {
                e = r.fn.customEase(t);
                if (!std::isfinite(e)) {
                    if (!r.easeWarned) Log::Warning("Tween: custom ease returned a non-finite value, using linear");
                    r.easeWarned = true;
                    e = t;
                }
            } else {
                e = EvaluateEase(r.ease, t, r.overshoot, r.period);
            }
            const bool incremental = r.loopType == LoopType::Incremental && loop > 0;
            if (!incremental && (e == 0.f || e == 1.f)) {
                // Exactly the end points, free of rounding.
                const float* src = e == 0.f ? r.start : r.end;
                std::copy(src, src + 4, out);
            } else if (r.valueKind == TweenValueKind::Quat) {
                glm::quat qs = ToQuat(r.start);
                glm::quat qe = ToQuat(r.end);
                if (incremental) {
                    // delta is the rotation that takes start to end. Turning it loop times gives
                    // this loop's starting rotation: from 0 to 30 degrees, loop 2 starts at 60 and
                    // ends at 90.
                    const glm::quat delta = qe * glm::inverse(qs);
                    const glm::quat step =
                        glm::angleAxis(glm::angle(delta) * static_cast<float>(loop), glm::axis(delta));
                    qs = step * qs;
                    qe = delta * qs;
                }
                TweenValueTraits<glm::quat>::Pack(glm::slerp(qs, qe, e), out);
            } else {
                // Each finished loop adds one whole start-to-end difference. From 10 to 15, loop 2
                // at e = 0.5 gives 10 + 5 * 2.5 = 22.5.
                const float k = incremental ? static_cast<float>(loop) : 0.f;
                for (int i = 0; i < n; ++i) out[i] = r.start[i] + (r.end[i] - r.start[i]) * (e + k);
            }
            break;
        }
        case TweenMotion::Punch: {
            const float f = PunchCurve(t, r.vibrato, r.elasticity);
            for (int i = 0; i < n; ++i) out[i] = r.start[i] + r.given[i] * f;
            break;
        }
        case TweenMotion::Shake:
            // The component index feeds the noise, so each component gets its own random points
            // from the same seed.
            for (int i = 0; i < n; ++i) out[i] = r.start[i] + r.given[i] * ShakeNoise(r.seed, t, r.vibrato, i);
            break;
    }
    r.fn.set(out);
}

// Value tweens take loop and phase as they are, while a sequence needs a playhead in seconds. In a
// 4 s yoyo sequence, loop 1 at phase 0.25 puts the playhead at 3 s.
void TweenManager::DriveTo(TweenRecord& r, std::int64_t loop, double phase, bool silent) {
    if (r.kind == TweenRecordKind::Sequence) {
        const bool backwards = r.loopType == LoopType::Yoyo && (loop & 1);
        DriveSequence(r, (backwards ? 1.0 - phase : phase) * r.duration, silent);
    } else {
        ApplyValue(r, loop, phase);
    }
}

// Called right after loopIndex moves on. Value tweens need no preparation, since ApplyValue works
// from loop and phase alone.
void TweenManager::BeginLoop(TweenRecord& r) {
    // A yoyo sequence turns around where it is; the others jump back to the
    // start (an empty-length one always, so its callbacks fire every loop).
    if (r.kind == TweenRecordKind::Sequence && (r.loopType != LoopType::Yoyo || !(r.duration > 0.0)))
        RewindSequence(r, 0.0);
}

// Moves the record forward to time, which includes the delay. Setters, eases and callbacks may
// kill the record, so live() or the result of Fire is checked before it is used again. With silent
// set, values are still applied but the record's own callbacks are not called.
void TweenManager::Seek(TweenRecord& r, double time, bool silent) {
    if (r.completed) return;
    const std::uint32_t gen = r.generation;
    auto live = [&] { return r.alive && r.generation == gen; };
    if (!r.started) {
        if (time < r.delay) {
            r.position = time;
            return;
        }
        StartRecord(r, silent);
        if (!live()) return;
    }
    // Read only after StartRecord, which may just have worked out the duration from a speed.
    const double d = r.duration;
    const double local = std::max(0.0, time - r.delay);
    bool finished = false;
    if (!(d > 0.0)) {
        // Zero length: every step runs a whole loop.
        if (r.loops < 0) {
            // An endless tween of zero length has no time to count loops by, so each call runs
            // exactly one and returns.
            DriveTo(r, r.loopIndex, 1.0, silent);
            if (!live()) return;
            r.position = time;
            if (!silent && !Fire(r, &TweenCallables::onUpdate)) return;
            if (!silent && !Fire(r, &TweenCallables::onStepComplete)) return;
            ++r.loopIndex;
            BeginLoop(r);
            return;
        }
        // Goes straight to the last loop, so onStepComplete fires once here however many loops
        // were set.
        r.loopIndex = r.loops - 1;
        DriveTo(r, r.loopIndex, 1.0, silent);
        finished = true;
    } else {
        const double total = r.loops < 0 ? 0.0 : d * r.loops;
        finished = r.loops >= 0 && local >= total;
        std::int64_t targetLoop;
        double phase;
        // The exact end belongs to the last loop at phase 1. With d = 2, 3 loops and local = 6,
        // the division below would give loop 3 at phase 0, which does not exist.
        if (finished) {
            targetLoop = r.loops - 1;
            phase = 1.0;
        } else {
            // The cap keeps the cast within the 64-bit range. With d = 2 and local = 5 this gives
            // loop 2 at phase 0.5.
            targetLoop = static_cast<std::int64_t>(std::floor(std::min(local / d, 1e15)));
            phase = std::clamp((local - static_cast<double>(targetLoop) * d) / d, 0.0, 1.0);
        }
        int crossings = 0;
        // Every loop passed in this step is first driven to its end, so its final value is applied
        // and its onStepComplete fires before the next one begins.
        while (r.loopIndex < targetLoop) {
            if (++crossings > kMaxLoopCrossings) {
                r.loopIndex = targetLoop;
                BeginLoop(r);
                break;
            }
            DriveTo(r, r.loopIndex, 1.0, silent);
            if (!live()) return;
            if (!silent && !Fire(r, &TweenCallables::onStepComplete)) return;
            ++r.loopIndex;
            BeginLoop(r);
            if (!live()) return;
        }
        if (!live()) return;
        DriveTo(r, targetLoop, phase, silent);
    }
    if (!live()) return;
    // Stored before the callbacks run, so they see the new position. The order is onUpdate, then
    // onStepComplete, then onComplete.
    r.position = time;
    if (!silent && !Fire(r, &TweenCallables::onUpdate)) return;
    if (!finished) return;
    // Set before the last callbacks, so a Seek on this record from inside them returns at once.
    r.completed = true;
    if (silent) return;
    if (!Fire(r, &TweenCallables::onStepComplete)) return;
    Fire(r, &TweenCallables::onComplete);
}

// Moves back to an earlier time without firing the record's own callbacks. completed is cleared so
// the tween can run again, while started stays set, so the start value is kept and onStart does
// not repeat.
void TweenManager::SeekBack(TweenRecord& r, double time) {
    r.completed = false;
    r.position = time;
    if (!r.started) return;
    if (r.kind == TweenRecordKind::Sequence) {
        // Rewind everything, then replay silently up to the new time.
        RewindSequence(r, 0.0);
        // Seek only counts loops upwards, so the replay has to begin from loop 0.
        r.loopIndex = 0;
        r.position = r.delay;
        if (time > r.delay) Seek(r, time, true);
        return;
    }
    const double d = r.duration;
    const double local = std::max(0.0, time - r.delay);
    if (!(d > 0.0)) {
        r.loopIndex = 0;
        ApplyValue(r, 0, 0.0);
        return;
    }
    std::int64_t loop = static_cast<std::int64_t>(std::floor(std::min(local / d, 1e15)));
    // At the very end the floor gives one loop too many. With d = 2, 3 loops and local = 6, loop 3
    // becomes 2 and the phase works out as 1.
    if (r.loops >= 0) loop = std::min<std::int64_t>(loop, r.loops - 1);
    const double phase = std::clamp((local - static_cast<double>(loop) * d) / d, 0.0, 1.0);
    r.loopIndex = loop;
    ApplyValue(r, loop, phase);
}

// Swaps the direction: the given value becomes the start and the current one the end. If relative,
// a current 10 and a given 5 run from 15 to 10.
void TweenManager::FromCurrent(TweenRecord& r) {
    if (r.kind != TweenRecordKind::Value || r.valueKind == TweenValueKind::None || r.motion != TweenMotion::To) {
        Log::Warning("Tween: From() applies only to value tweens");
        return;
    }
    if (r.started || r.owned) {
        Log::Warning("Tween: From() after the start or inside a sequence is ignored");
        return;
    }
    // The getter and setter are user code and may kill tweens, so recycling waits until this scope
    // ends.
    BusyScope busy(*this);
    float current[4] = {};
    r.fn.get(current);
    if (r.relative)
        Combine(r.valueKind, current, r.given, r.start);
    else
        std::copy(r.given, r.given + 4, r.start);
    std::copy(current, current + 4, r.end);
    // Keeps StartRecord from calling the getter again, which would read back the start value that
    // the next line applies.
    r.startKnown = true;
    r.fn.set(r.start);
}

// Starts from the passed value and keeps the given one as the end, without calling the getter. If
// relative, a start of 5 and a given 3 end at 8. The kinds must match because packed floats carry
// no type of their own.
void TweenManager::FromGiven(TweenRecord& r, TweenValueKind kind, const float* packed) {
    if (r.kind != TweenRecordKind::Value || r.valueKind != kind || r.motion != TweenMotion::To) {
        Log::Warning("Tween: From(value) with a value of another type than the tween's is ignored");
        return;
    }
    if (r.started || r.owned) {
        Log::Warning("Tween: From() after the start or inside a sequence is ignored");
        return;
    }
    BusyScope busy(*this);
    std::copy(packed, packed + 4, r.start);
    if (r.relative)
        Combine(r.valueKind, packed, r.given, r.end);
    else
        std::copy(r.given, r.given + 4, r.end);
    r.startKnown = true;
    // Applied at once, so the target already shows the start value during the delay.
    r.fn.set(r.start);
}

}  // namespace gp
