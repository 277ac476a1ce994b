// Whole-level speed: a headless level played by the bot, as players feel it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "session/GameManager.h"

namespace {

// Wipes and recreates a directory named after the level, so files left by a run that stopped early
// can't leak into this one. Level 10 writes {"level": {"int": 10}, "Level0": {"int": 1}} as its
// entries. The stream is a temporary, closed at the end of its statement, so the file is complete
// before the path is returned.
std::string PrepareSave(int level) {
    std::string dir = (std::filesystem::temp_directory_path() / ("gulpora-bench-level-" + std::to_string(level))).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/save.json") << R"({"format": "gulpora-save", "version": 1, "entries": {"level": {"int": )"
                                      << level << R"(}, "Level0": {"int": 1}}})";
    return dir;
}

gp::GameConfig Config(const std::string& dir) {
    gp::GameConfig c;
    c.headless = true;
    c.bot = true;
    c.saveDir = dir;
    c.servicesReadyAfter = 0.0;
    return c;
}

// On false the run is already marked as skipped with the boot error, so the caller must return at
// once without entering or continuing its timing loop.
bool Boot(gp::Game& game, benchmark::State& state) {
    std::string error;
    if (game.Boot(error) == gp::BootStatus::Ok) return true;
    state.SkipWithError(error.c_str());
    return false;
}

// Simulated seconds per wall second over a whole level (boot to the end of the run).
void BM_WholeLevelSimulationSpeed(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    int level = static_cast<int>(state.range(0));
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        std::string dir = PrepareSave(level);
        gp::Game game(Config(dir));
        if (!Boot(game, state)) return;
        // Started after the save and the boot, so the two counters cover frames alone, while the
        // benchmark's own time per iteration includes the setup too.
        auto t0 = std::chrono::steady_clock::now();
        int frames = 0;
        // At most 7200 frames, or 120 simulated seconds, so a run that never reports its end still
        // stops.
        while (frames < 60 * 120) {
            game.Frame(1.0f / 60);
            ++frames;
            if (gp::GameManager::gm && gp::GameManager::gm->run.isGameplayDone) break;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += frames / 60.0;
        game.Quit();
        std::filesystem::remove_all(dir);
    }
    // Ratio of the sums over both iterations, so a longer run weighs more. With 1800 frames in 0.5
    // s of wall time, simulated is 30 and the speed is 60; the next line turns 30 back into 1800
    // frames and gives about 0.28 ms each.
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["ms_per_frame"] = 1000.0 * wall / (simulated * 60);
}
BENCHMARK(BM_WholeLevelSimulationSpeed)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(2);

// One frame, and the physics step alone, mid-run on a large level with the bot playing.
void BM_FrameOnLargeLevel(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    std::string dir = PrepareSave(10);
    gp::Game game(Config(dir));
    if (!Boot(game, state)) return;
    for (int i = 0; i < 60 * 5; ++i) game.Frame(1.0f / 60);  // into the run
    for (auto _ : state) game.Frame(1.0f / 60);
    if (gp::PhysicsWorld::current) state.counters["bodies"] = static_cast<double>(gp::PhysicsWorld::current->ObjectCount());
    game.Quit();
    std::filesystem::remove_all(dir);
}
// The fixed count pins the timed window to the 10 simulated seconds after the 5 s warm-up, instead
// of letting the library choose how far into the level it runs.
BENCHMARK(BM_FrameOnLargeLevel)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_PhysicsStepOnLargeLevel(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    std::string dir = PrepareSave(10);
    gp::Game game(Config(dir));
    if (!Boot(game, state)) return;
    for (int i = 0; i < 60 * 8; ++i) game.Frame(1.0f / 60);
    // Fetched after the 480 warm-up frames. No game frame runs from here to the end of the loop,
    // so only the physics advances: 300 steps of 0.02 s, or 6 simulated seconds.
    gp::PhysicsWorld* world = gp::PhysicsWorld::current;
    for (auto _ : state) world->Step(0.02f);
    game.Quit();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PhysicsStepOnLargeLevel)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
