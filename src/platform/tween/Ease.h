#pragma once
// Easing functions: map the normalised time of one loop (0..1) to the progress
// of the value (0 at the start, 1 at the end; Back and Elastic overshoot).
#include <string>
#include <vector>

namespace gp {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// What a tween uses when it names no ease.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Overshoot of the Back eases when none is given.
constexpr float kDefaultBackOvershoot = 1.70158f;

// t in 0..1. `overshootOrAmplitude` is the overshoot of Back (0 or less means
// the default) and the amplitude of Elastic (below 1 counts as 1); `period` is
// the period of Elastic in normalised time (0 or less means the default).
float EvaluateEase(Ease ease, float t, float overshootOrAmplitude = 0.f, float period = 0.f);

// The standard name ("OutBack"), as designers write it in data files.
const char* EaseName(Ease ease);
// False (and `out` untouched) for an unknown name.
bool TryParseEase(const std::string& name, Ease& out);

// A designer's curve of keys with tangents, evaluated by cubic Hermite pieces;
// clamped to the first and last key outside their times. An empty curve is
// linear. Pass it to Tween::SetEase as a custom ease.
class EaseCurve {
public:
    struct Key {
        float time = 0.f;
        float value = 0.f;
        float inTangent = 0.f;   // slope arriving at the key
        float outTangent = 0.f;  // slope leaving the key
    };

    EaseCurve() = default;
    explicit EaseCurve(std::vector<Key> keys);

    // Keeps the keys sorted by time; a key at an existing time replaces it.
    void AddKey(float time, float value, float inTangent = 0.f, float outTangent = 0.f);
    const std::vector<Key>& Keys() const { return _keys; }

    float Evaluate(float t) const;
    float operator()(float t) const { return Evaluate(t); }

private:
    std::vector<Key> _keys;
};

}  // namespace gp
