// Frame time of the window renderer on a real busy level: stored level 13
// (the most items) at 540x960, the bot steering, on whatever GL there is
// (llvmpipe here). Each iteration steps the game one frame and draws it with
// glFinish inside the timing; the median frame of the drawing alone is
// reported beside the mean, with the draw calls and instances of the last frame.
// Arg 0 draws the level without its city block (the decor list emptied each
// frame), arg 1 with it: the two side by side show what the city costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Decor.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "support/OffscreenGl.h"

namespace {

void BM_RenderBusyLevel(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    const int w = 540, h = 960;
    std::string reason;
    auto gl = gp::rendertest::MakeOffscreenGl(w, h, reason);
    if (!gl) {
        state.SkipWithError(("no GL context: " + reason).c_str());
        return;
    }
    std::string dir = (std::filesystem::temp_directory_path() / "gulpora-bench-level").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/save.json")
        << R"({"format":"gulpora-save","version":1,"entries":{"level":{"int":13},"TutorialLevelComplete":{"bool":true}}})";
    gp::GameConfig config;
    config.headless = true;  // the game's own clock and no window of its own: this benchmark draws
    config.saveDir = dir;
    config.bot = true;
    config.adsFill = false;  // no boss offer in the way: the bot plays the city
    config.servicesReadyAfter = 0.0;
    std::vector<double> ms;
    {
        gp::Game game(config);
        std::string error;
        if (game.Boot(error) != gp::BootStatus::Ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        gp::Screen::SetSize(w, h);
        gp::Renderer renderer;
        if (!renderer.Init()) {
            state.SkipWithError("renderer did not start");
            return;
        }
        gl->target->Bind();
        // Past boot and the start screen, into play with the hole moving.
        for (int i = 0; i < 60 * 8; ++i) {
            game.Frame(1.0f / 60);
            if (state.range(0) == 0) gp::Decor::Pieces().clear();
            if (i % 30 == 0) renderer.Render(w, h);
        }
        glFinish();
        if (const char* out = std::getenv("GULPORA_RENDER_SHOT"))
            gp::PngWriter::Write(std::string(out) + std::to_string(state.range(0)) + ".png", w, h,
                                 gp::PngWriter::ReadFramebuffer(w, h));
        const bool city = state.range(0) != 0;
        for (auto _ : state) {
            game.Frame(1.0f / 60);
            if (!city) gp::Decor::Pieces().clear();
            auto t0 = std::chrono::steady_clock::now();
            renderer.Render(w, h);
            glFinish();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        const gp::RenderStats& s = renderer.lastStats();
        state.counters["drawCalls"] = s.drawCalls;
        state.counters["instances"] = s.instances;
        state.counters["culled"] = s.culled;
    }
    std::filesystem::remove_all(dir);
    if (!ms.empty()) {
        std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
        state.counters["medianDrawMs"] = ms[ms.size() / 2];
    }
}
BENCHMARK(BM_RenderBusyLevel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace
