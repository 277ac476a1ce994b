/*
 * Turns normalised time into eased progress in two ways: closed-form formulas chosen by an enum,
 * and curves built from keys. EvaluateEase clamps the time and settles the shape parameters once,
 * then dispatches; the elastic, bounce and in-out power families share helpers. One table serves
 * name lookup in both directions, so a new ease needs an entry there as well as a case in the
 * switch. EaseCurve depends on its keys staying sorted with distinct times: AddKey keeps that
 * order, and Evaluate's search and division rely on it.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>

namespace gp {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.f;

// Four parabolas of equal steepness, each shifted to its own low point and raised so that
// neighbours meet at 1. Since n equals d * d, the first piece reaches 1 at t = 1/d; the second
// starts there with 0.25 + 0.75 = 1 and dips to 0.75 at 1.5/d.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic as a decaying sine: amplitude a >= 1, period p in normalised time.
float OutElastic(float t, float a, float p) {
    if (t <= 0.f) return 0.f;
    // The sine has only decayed to 2^-10 here: with a = 1 and p = 0.3 the formula would end near
    // 1.0005, so the end is returned exactly.
    if (t >= 1.f) return 1.f;
    // Phase shift that makes the curve start at 0: a * sin(-asin(1/a)) is -1, which cancels the +
    // 1. An amplitude below 1 would push asin out of its domain and give NaN.
    const float s = p / kTwoPi * std::asin(1.f / a);
    return a * std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / p) + 1.f;
}

// Reversing both time and value turns the out curve into the in curve and keeps its exact end
// points.
float InElastic(float t, float a, float p) { return 1.f - OutElastic(1.f - t, a, p); }

float InOutElastic(float t, float a, float p) {
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return 1.f;
    const float s = p / kTwoPi * std::asin(1.f / a);
    // u runs from -1 to 1: the swing grows while it is negative and decays afterwards. Both
    // formulas give 0.5 at u = 0, so the halves join without a jump.
    const float u = 2.f * t - 1.f;
    if (u < 0.f) return -0.5f * a * std::pow(2.f, 10.f * u) * std::sin((u - s) * kTwoPi / p);
    return 0.5f * a * std::pow(2.f, -10.f * u) * std::sin((u - s) * kTwoPi / p) + 1.f;
}

// The first half is the power curve at half width and half height, the second its point mirror.
// With power 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutPow(float t, float power) {
    if (t < 0.5f) return 0.5f * std::pow(2.f * t, power);
    return 1.f - 0.5f * std::pow(2.f - 2.f * t, power);
}

struct NamedEase {
    Ease ease;
    const char* name;
};

// An ease left out of this table would still evaluate, but EaseName would report it as "Linear"
// and TryParseEase could not find it.
constexpr NamedEase kNames[] = {
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"}, {Ease::OutSine, "OutSine"}, {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"}, {Ease::OutQuad, "OutQuad"}, {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"}, {Ease::OutCubic, "OutCubic"}, {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"}, {Ease::OutQuart, "OutQuart"}, {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"}, {Ease::OutQuint, "OutQuint"}, {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"}, {Ease::OutExpo, "OutExpo"}, {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"}, {Ease::OutCirc, "OutCirc"}, {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"}, {Ease::OutBack, "OutBack"}, {Ease::InOutBack, "InOutBack"},
    {Ease::InElastic, "InElastic"}, {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"}, {Ease::OutBounce, "OutBounce"}, {Ease::InOutBounce, "InOutBounce"},
};

}  // namespace

float EvaluateEase(Ease ease, float t, float overshootOrAmplitude, float period) {
    // The circular eases need this range, or their square roots would get negative arguments.
    t = std::clamp(t, 0.f, 1.f);
    // One argument is read in two ways, and the case below picks which applies: 0.5 is an
    // overshoot of 0.5 for Back but an amplitude of 1 for Elastic.
    const float s = overshootOrAmplitude > 0.f ? overshootOrAmplitude : kDefaultBackOvershoot;
    const float amplitude = std::max(overshootOrAmplitude, 1.f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * kHalfPi);
        case Ease::OutSine: return std::sin(t * kHalfPi);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.f);
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad: return InOutPow(t, 2.f);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic: return InOutPow(t, 3.f);
        case Ease::InQuart: return std::pow(t, 4.f);
        case Ease::OutQuart: return 1.f - std::pow(1.f - t, 4.f);
        case Ease::InOutQuart: return InOutPow(t, 4.f);
        case Ease::InQuint: return std::pow(t, 5.f);
        case Ease::OutQuint: return 1.f - std::pow(1.f - t, 5.f);
        case Ease::InOutQuint: return InOutPow(t, 5.f);
        // 2^-10 is about 0.001, not 0, so the start is forced; OutExpo does the same at its end.
        case Ease::InExpo: return t <= 0.f ? 0.f : std::pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo: return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            if (t <= 0.f) return 0.f;
            if (t >= 1.f) return 1.f;
            return t < 0.5f ? 0.5f * std::pow(2.f, 20.f * t - 10.f)
                            : 1.f - 0.5f * std::pow(2.f, -20.f * t + 10.f);
        case Ease::InCirc: return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1.f - std::sqrt(1.f - 4.f * t * t))
                            : 0.5f * (std::sqrt(1.f - (2.f - 2.f * t) * (2.f - 2.f * t)) + 1.f);
        // Negative until t passes s / (s + 1), about 0.63 with the default overshoot; that is the
        // pull back before the move.
        case Ease::InBack: return t * t * ((s + 1.f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.f;
            return u * u * ((s + 1.f) * u + s) + 1.f;
        }
        case Ease::InOutBack: {
            // Both halves use the same scaled overshoot and give 0.5 at the middle whatever its
            // value, so changing it cannot open a gap there.
            const float s2 = s * 1.525f;
            if (t < 0.5f) {
                const float u = 2.f * t;
                return 0.5f * u * u * ((s2 + 1.f) * u - s2);
            }
            const float u = 2.f * t - 2.f;
            return 0.5f * (u * u * ((s2 + 1.f) * u + s2) + 2.f);
        }
        // The elastic helpers divide by the period, so zero or less must be replaced before the
        // call.
        case Ease::InElastic: return InElastic(t, amplitude, period > 0.f ? period : 0.3f);
        case Ease::OutElastic: return OutElastic(t, amplitude, period > 0.f ? period : 0.3f);
        case Ease::InOutElastic: return InOutElastic(t, amplitude, period > 0.f ? period : 0.45f);
        case Ease::InBounce: return 1.f - OutBounce(1.f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1.f - OutBounce(1.f - 2.f * t))
                            : 0.5f * (1.f + OutBounce(2.f * t - 1.f));
    }
    // Reached only by an Ease value without a case, which then behaves as linear.
    return t;
}

const char* EaseName(Ease ease) {
    for (const NamedEase& n : kNames)
        if (n.ease == ease) return n.name;
    return "Linear";
}

// The match is exact and case-sensitive: "outback" is not found.
bool TryParseEase(const std::string& name, Ease& out) {
    for (const NamedEase& n : kNames) {
        if (name == n.name) {
            out = n.ease;
            return true;
        }
    }
    return false;
}

EaseCurve::EaseCurve(std::vector<Key> keys) {
    // Going through AddKey sorts unordered input, and of two keys with the same time the later one
    // in the list wins.
    for (const Key& k : keys) AddKey(k.time, k.value, k.inTangent, k.outTangent);
}

void EaseCurve::AddKey(float time, float value, float inTangent, float outTangent) {
    const Key key{time, value, inTangent, outTangent};
    // Finds the first key not earlier than `time`, which is either the key to overwrite or the
    // place to insert before. Overwriting keeps times distinct, so no segment has zero length.
    auto it = std::lower_bound(_keys.begin(), _keys.end(), time,
                               [](const Key& k, float t) { return k.time < t; });
    if (it != _keys.end() && it->time == time)
        *it = key;
    else
        _keys.insert(it, key);
}

float EaseCurve::Evaluate(float t) const {
    if (_keys.empty()) return t;
    if (t <= _keys.front().time) return _keys.front().value;
    // A t exactly on the last key must return here, since the search below would find no later key
    // to end the segment.
    if (t >= _keys.back().time) return _keys.back().value;
    // The first key strictly after t ends the segment, so a t on an inner key starts the next one:
    // with keys at 0, 1 and 2, t = 1 uses 1 to 2 with u = 0.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), t,
                                 [](float v, const Key& k) { return v < k.time; });
    const Key& a = *(next - 1);
    const Key& b = *next;
    const float span = b.time - a.time;
    const float u = (t - a.time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // Tangents are slopes per unit of time, hence the factor `span` in the sum below. From (0, 0)
    // to (2, 1) with flat tangents, t = 1 gives 0.5; an outTangent of 1 on the first key adds
    // 0.125 * 2 * 1 and makes it 0.75.
    const float h00 = 2.f * u3 - 3.f * u2 + 1.f;
    const float h10 = u3 - 2.f * u2 + u;
    const float h01 = -2.f * u3 + 3.f * u2;
    const float h11 = u3 - u2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace gp
