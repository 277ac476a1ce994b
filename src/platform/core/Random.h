#pragma once
// The engine's shared random generator. Every random draw in the game goes
// through here, so a run is repeatable from its seed (the app seeds it from
// --seed; without a seed it starts from seed 0).
//
// xorshift128 seeded by splitmix64. All mappings to ranges are integer or
// IEEE-exact arithmetic (no library distributions, no sin/cos), so a seed
// gives the same sequence on every platform and standard library.
// Main thread only: nothing is locked.
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace gp {

class Random {
public:
    // The whole generator state; copy it to save, SetState to restore.
    struct State {
        uint32_t x = 0;
        uint32_t y = 0;
        uint32_t z = 0;
        uint32_t w = 0;
        bool operator==(const State&) const = default;
    };

    static void InitState(uint32_t seed);
    // The run's seed (--seed). Code that re-seeds the generator for one
    // purpose (a level's draws) mixes it in with ForRun, so another run seed
    // plays another game; run seed 0 leaves such seeds as they are.
    static void SetRunSeed(uint64_t seed) { _runSeed = seed; }
    static uint64_t RunSeed() { return _runSeed; }
    static uint32_t ForRun(uint32_t seed);
    static State GetState();
    // An all-zero state would only ever yield zeros; it is refused with a
    // warning and the generator is reseeded from 0 instead.
    static void SetState(const State& state);

    // Uniform in [minInclusive, maxExclusive); returns minInclusive when
    // maxExclusive <= minInclusive. Unbiased over the full int range.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [minInclusive, maxInclusive], both ends reachable.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends reachable (24-bit resolution).
    static float value();
    // A point uniformly inside the unit disc (length <= 1).
    static glm::vec2 insideUnitCircle();
    // A direction uniformly on the unit sphere (length 1).
    static glm::vec3 onUnitSphere();

    // The next raw 32 bits; for hashing and for callers that map bits themselves.
    static uint32_t NextUInt32();

private:
    static State _state;
    static uint64_t _runSeed;
};

}  // namespace gp
