// Frame cost of the engine: an empty frame, and a frame of the booted game.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

void BM_EmptyEngineFrame(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    gp::Engine engine;
    for (auto _ : state) engine.Frame(1.0f / 60);
}
BENCHMARK(BM_EmptyEngineFrame);

void BM_BootedGameFrame(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    std::string dir = (std::filesystem::temp_directory_path() / "gulpora-bench-frame").string();
    std::filesystem::remove_all(dir);
    gp::GameConfig config;
    config.headless = true;
    config.saveDir = dir;
    config.servicesReadyAfter = 0.0;
    {
        gp::Game game(config);
        std::string error;
        if (game.Boot(error) != gp::BootStatus::Ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < 120; ++i) game.Frame(1.0f / 60);  // past boot, into the level
        for (auto _ : state) game.Frame(1.0f / 60);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BootedGameFrame);

}  // namespace
