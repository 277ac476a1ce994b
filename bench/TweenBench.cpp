// One frame of the tween runtime with 1,000 live tweens, as a busy UI has.
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

namespace {

constexpr int kTweens = 1000;
constexpr float kFrame = 1.f / 60.f;

void BM_TweenUpdateFloat(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    gp::TweenManager tm;
    tm.SetCapacity(2000, 50);
    // Sized in full up front: the tweens below keep pointers to the elements, and growing the
    // vector would leave those dangling.
    std::vector<float> values(kTweens, 0.f);
    for (int i = 0; i < kTweens; ++i) {
        float* v = &values[static_cast<std::size_t>(i)];
        // Durations run from 0.5 s (i = 0) to 1.499 s (i = 999), about 30 to 90 frames, so the
        // tweens turn round on different frames instead of all in one.
        tm.To([v] { return *v; }, [v](float f) { *v = f; }, 1.f, 0.5f + 0.001f * static_cast<float>(i))
            .SetEase(gp::Ease::OutQuad)
            .SetLoops(-1, gp::LoopType::Yoyo);
    }
    tm.Update(kFrame, kFrame);  // past the start: every tween has read its start value
    for (auto _ : state) {
        tm.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    // Each iteration is one frame over 1,000 tweens, so the reported rate is tween updates per
    // second.
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdateFloat);

// The same load with three components per value. The ease differs from the float run too, so the
// gap between the two results is not down to the value type alone.
void BM_TweenUpdateVec3(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    gp::TweenManager tm;
    tm.SetCapacity(2000, 50);
    std::vector<glm::vec3> values(kTweens, glm::vec3(0.f));
    for (int i = 0; i < kTweens; ++i) {
        glm::vec3* v = &values[static_cast<std::size_t>(i)];
        tm.To([v] { return *v; }, [v](const glm::vec3& p) { *v = p; }, glm::vec3(1.f, 2.f, 3.f),
              0.5f + 0.001f * static_cast<float>(i))
            .SetEase(gp::Ease::InOutSine)
            .SetLoops(-1, gp::LoopType::Yoyo);
    }
    // Kept out of the timed loop for the same reason as in the float run: the first update also
    // reads the start values.
    tm.Update(kFrame, kFrame);
    for (auto _ : state) {
        tm.Update(kFrame, kFrame);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenUpdateVec3);

}  // namespace
