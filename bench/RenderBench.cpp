// Frame time of the window renderer on whatever GL there is (llvmpipe here):
// a city of 1,000 boxes with a hole, plus the HUD, at 540x960. glFinish is
// inside the timing so the GPU's (or the software rasteriser's) work counts.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "support/OffscreenGl.h"
#include "support/RenderScenes.h"

namespace {

void BM_RenderCity(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    const int w = 540, h = 960;
    std::string reason;
    auto gl = gp::rendertest::MakeOffscreenGl(w, h, reason);
    if (!gl) {
        state.SkipWithError(("no GL context: " + reason).c_str());
        return;
    }
    {
        gp::Engine engine;
        gp::Screen::SetSize(w, h);
        gp::Camera* cam = gp::rendertest::AddTopDownCamera();
        // Far enough up to see the whole 32x32 grid: nothing is culled.
        cam->transform().SetLocalPosition({0.0f, 62.0f, -40.0f});
        cam->farClipPlane = 300.0f;
        gp::rendertest::AddGround(200.0f);
        gp::rendertest::AddHole({0.8f, 0, 0.8f}, 1.5f);
        gp::rendertest::AddCity(static_cast<int>(state.range(0)));
        gp::rendertest::AddHud();
        engine.Frame(1.0f / 60);
        gp::Renderer renderer;
        if (!renderer.Init()) {
            state.SkipWithError("renderer did not start");
            return;
        }
        gl->target->Bind();
        for (int i = 0; i < 3; ++i) renderer.Render(w, h);  // warm-up: uploads, shader compiles
        glFinish();
        if (const char* out = std::getenv("GULPORA_RENDER_SHOT"))
            gp::PngWriter::Write(out, w, h, gp::PngWriter::ReadFramebuffer(w, h));
        for (auto _ : state) {
            renderer.Render(w, h);
            glFinish();
        }
        const gp::RenderStats& s = renderer.lastStats();
        state.counters["drawCalls"] = s.drawCalls;
        state.counters["instances"] = s.instances;
        state.counters["culled"] = s.culled;
    }
}
BENCHMARK(BM_RenderCity)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
