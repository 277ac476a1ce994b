// Cost of one physics step: a city of sleeping kinematic items, with and
// without woken items falling into the hole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/physics/PhysicsScenes.h"

namespace {

using namespace gp;
using namespace gp::testing;

// Sleeping items on a grid, clear of the hole at the origin.
void PlaceSleepingItems(int count) {
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i) {
        float x = 3.0f + 0.8f * static_cast<float>(i % side);
        float z = -0.4f * static_cast<float>(side) + 0.8f * static_cast<float>(i / side);
        MakeBody("item", {x, 0.15f, z}, i % 2 == 0, 0.3f, /*kinematic*/ true);
    }
}

std::vector<Rigidbody*> PlaceWokenItems(int count) {
    std::vector<Rigidbody*> out;
    for (int i = 0; i < count; ++i) {
        glm::vec3 p(-0.8f + 0.4f * static_cast<float>(i % 5), 0.15f + 0.35f * static_cast<float>(i / 25),
                    -0.8f + 0.4f * static_cast<float>((i / 5) % 5));
        Rigidbody* rb = MakeBody("woken", p, i % 2 == 0, 0.3f, true);
        Wake(rb);
        out.push_back(rb);
    }
    return out;
}

void AddMinAndMedian(benchmark::internal::Benchmark* b) {
    b->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
}

void BM_PhysicsStepSleepingItems(benchmark::State& state) {
    PhysicsScene scene;
    MakeGround(0.0f);
    PlaceSleepingItems(static_cast<int>(state.range(0)));
    scene.world->Step(0.02f);  // warm-up: builds every body
    for (auto _ : state) scene.world->Step(0.02f);
}
BENCHMARK(BM_PhysicsStepSleepingItems)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Apply(AddMinAndMedian);

// 1,000 sleeping items plus 50 woken ones pulled down into the opening, the
// first 50 steps of their fall (the scene is rebuilt between batches).
void BM_PhysicsStepHoleSwallowing(benchmark::State& state) {
    constexpr int kSteps = 50;
    for (auto _ : state) {
        PhysicsScene scene;
        scene.world->SetGravity({0, -10, 0});
        MakeGround(0.0f);
        PlaceSleepingItems(1000);
        std::vector<Rigidbody*> woken = PlaceWokenItems(50);
        scene.world->SetHoleOpening({0, 0}, 1.5f, 0.0f);
        scene.world->Step(0.02f);
        auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < kSteps; ++s) {
            for (Rigidbody* rb : woken) rb->AddForce({0, -24 * 0.3f * 0.02f, 0}, ForceMode::VelocityChange);
            scene.world->Step(0.02f);
        }
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count() / kSteps);
    }
}
BENCHMARK(BM_PhysicsStepHoleSwallowing)->UseManualTime()->Unit(benchmark::kMicrosecond)->Apply(AddMinAndMedian);

}  // namespace
