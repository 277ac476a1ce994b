#include "platform/core/Random.h"

#include <cmath>

#include "platform/core/Log.h"

namespace gp {
namespace {

constexpr uint64_t SplitMix64(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr Random::State StateFromSeed(uint32_t seed) {
    uint64_t s = seed;
    const uint64_t a = SplitMix64(s);
    const uint64_t b = SplitMix64(s);
    Random::State st;
    st.x = static_cast<uint32_t>(a);
    st.y = static_cast<uint32_t>(a >> 32);
    st.z = static_cast<uint32_t>(b);
    st.w = static_cast<uint32_t>(b >> 32);
    // splitmix never yields two zero words in a row in practice, but an
    // all-zero xorshift state is a dead generator, so make sure.
    if ((st.x | st.y | st.z | st.w) == 0) st.w = 1;
    return st;
}

bool IsZero(const Random::State& s) { return (s.x | s.y | s.z | s.w) == 0; }

}  // namespace

// Constant-initialised, so draws made during static initialisation are safe too.
constinit Random::State Random::_state = StateFromSeed(0);
constinit uint64_t Random::_runSeed = 0;

void Random::InitState(uint32_t seed) { _state = StateFromSeed(seed); }

uint32_t Random::ForRun(uint32_t seed) {
    if (_runSeed == 0) return seed;
    // Mixed first: neighbouring run seeds land far apart.
    uint64_t s = _runSeed;
    const uint64_t z = SplitMix64(s);
    return seed ^ static_cast<uint32_t>(z ^ (z >> 32));
}

Random::State Random::GetState() { return _state; }

void Random::SetState(const State& state) {
    if (IsZero(state)) {
        Log::Warning("Random::SetState given an all-zero state; reseeding from 0");
        _state = StateFromSeed(0);
        return;
    }
    _state = state;
}

uint32_t Random::NextUInt32() {
    // Marsaglia's xor128.
    State& s = _state;
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Width in unsigned arithmetic: up to 2^32 - 1, no signed overflow.
    const uint32_t span = static_cast<uint32_t>(maxExclusive) - static_cast<uint32_t>(minInclusive);
    // Lemire's multiply-and-reject: unbiased, and usually a single draw.
    uint64_t m = static_cast<uint64_t>(NextUInt32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        const uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    const uint32_t offset = static_cast<uint32_t>(m >> 32);
    return static_cast<int>(static_cast<uint32_t>(minInclusive) + offset);
}

float Random::value() {
    // 24 bits fit a float's mantissa exactly, so 0 and 1 are both reachable
    // and every step is the same size.
    return static_cast<float>(NextUInt32() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float t = value();
    // This form gives the exact ends at t = 0 and t = 1; min + (max - min) * t
    // can miss max by an ulp.
    const float r = minInclusive * (1.0f - t) + maxInclusive * t;
    // In between, rounding may still step an ulp outside; keep the range closed.
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return r < lo ? lo : (r > hi ? hi : r);
}

glm::vec2 Random::insideUnitCircle() {
    // Rejection from the square: uniform over the disc, no trigonometry.
    for (;;) {
        const glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    // Rejection from the cube, then normalised; tiny vectors are dropped so
    // the division stays accurate.
    for (;;) {
        const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        const float len2 = p.x * p.x + p.y * p.y + p.z * p.z;
        if (len2 > 1e-6f && len2 <= 1.0f) return p / std::sqrt(len2);
    }
}

}  // namespace gp
