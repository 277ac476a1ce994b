// How fast the game plays headless, each against something fixed: the
// gameplay frame against the physics simulation it stands on, a level and a
// whole process against real time, boot to the start screen, and a reload
// with many more items against one with the usual number.
#include <benchmark/benchmark.h>
// `valgrind --tool=callgrind --instr-atstart=no` then counts the timed frames alone.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "session/GameManager.h"
#include "session/SceneLoadingController.h"

extern char** environ;

namespace {

// Stored level 13 plays the default folder's Level_10: 131 placements, the most of any level.
constexpr int kLargestLevel = 13;
constexpr const char* kLargestPattern = "levels/levelPatterns/Level_10.json";
constexpr float kDt = 1.0f / 60;

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}
// This thread's CPU seconds: on a shared machine the fairer of the two clocks.
// This machine is shared: single runs swing by a third, so the counters that
// the targets are read from take the median run.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

double CpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

struct ScratchDir {
    std::string path = (std::filesystem::temp_directory_path() / "gulpora-speed-XXXXXX").string();
    bool ok = mkdtemp(path.data()) != nullptr;
    ~ScratchDir() {
        std::error_code ec;
        if (ok) std::filesystem::remove_all(path, ec);
    }
};

// A save that starts at `level` past the tutorial, as a returning player's does.
std::string SaveAt(const ScratchDir& scratch, int level) {
    std::string dir = scratch.path + "/save";
    std::filesystem::create_directories(dir);
    if (level > 0)
        std::ofstream(dir + "/save.json") << R"({"format": "gulpora-save", "version": 1, "entries": {"level": {"int": )"
                                          << level << R"(}, "TutorialLevelComplete": {"bool": true}}})";
    return dir;
}

// The configuration the command line gives a headless run, so the bench plays what players' tools play.
gp::GameConfig Headless(const std::string& saveDir, bool bot, const std::string& extraAssets = "") {
    std::vector<std::string> args{"gulpora", "--headless", "--save-dir", saveDir};
    if (bot) args.push_back("--bot");
    std::vector<const char*> argv;
    for (auto& a : args) argv.push_back(a.c_str());
    gp::ParseResult parsed = gp::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    parsed.config.extraAssetsDir = extraAssets;  // tools only: no flag for it
    return parsed.config;
}

bool Boot(gp::Game& game, benchmark::State& state) {
    std::string error;
    if (game.Boot(error) == gp::BootStatus::Ok) return true;
    state.SkipWithError(error.c_str());
    return false;
}

bool AtStartScreen() {
    return gp::GameManager::gm && gp::GameManager::gm->run.canStartGameplay;
}
bool GameplayDone() {
    return gp::GameManager::gm && gp::GameManager::gm->run.isGameplayDone;
}

// Frames until `done`, at most `maxFrames`; the number played.
template <class F>
int PlayUntil(gp::Game& game, F&& done, int maxFrames) {
    int frames = 0;
    while (frames < maxFrames && !done()) {
        game.Frame(kDt);
        ++frames;
    }
    return frames;
}

// One gameplay frame with the bot playing, and in the same frames the time
// the physics simulation itself took per step.
void BM_GameplayFrameAgainstPhysicsStep(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    ScratchDir scratch;
    gp::Game game(Headless(SaveAt(scratch, kLargestLevel), true));
    if (!Boot(game, state)) return;
    for (int i = 0; i < 60 * 5; ++i) game.Frame(kDt);  // into the run
    CALLGRIND_START_INSTRUMENTATION;
    gp::PhysicsWorld* world = gp::PhysicsWorld::current;
    double sim0 = world->SimulationSeconds(), refit0 = world->StaticRefitSeconds();
    long long steps0 = world->SimulationSteps();
    auto t0 = Clock::now();
    double cpu0 = CpuNow();
    for (auto _ : state) game.Frame(kDt);
    CALLGRIND_STOP_INSTRUMENTATION;
    double wall = Since(t0), cpu = CpuNow() - cpu0;
    double sim = world->SimulationSeconds() - sim0, refit = world->StaticRefitSeconds() - refit0;
    long long steps = world->SimulationSteps() - steps0;
    double frameUs = 1e6 * wall / static_cast<double>(state.iterations());
    double stepUs = steps > 0 ? 1e6 * sim / static_cast<double>(steps) : 0;
    state.counters["frame_us"] = frameUs;
    state.counters["frame_cpu_us"] = 1e6 * cpu / static_cast<double>(state.iterations());
    state.counters["physics_step_us"] = stepUs;  // with the refit below
    state.counters["static_refit_us"] = steps > 0 ? 1e6 * refit / static_cast<double>(steps) : 0;
    state.counters["frame_per_step"] = stepUs > 0 ? frameUs / stepUs : 0;
    state.counters["bodies"] = static_cast<double>(world->ObjectCount());
    state.counters["over"] = GameplayDone() ? 1 : 0;  // 1 would mean the level ended inside the window
    game.Quit();
}
BENCHMARK(BM_GameplayFrameAgainstPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// The whole largest level in process, from the first frame to the end of the run.
void BM_LargestLevelInProcess(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    double simulated = 0, wall = 0, cpu = 0;
    std::vector<double> speeds;
    for (auto _ : state) {
        ScratchDir scratch;
        gp::Game game(Headless(SaveAt(scratch, kLargestLevel), true));
        if (!Boot(game, state)) return;
        auto t0 = Clock::now();
        double cpu0 = CpuNow();
        CALLGRIND_START_INSTRUMENTATION;
        int frames = PlayUntil(game, GameplayDone, 60 * 300);
        CALLGRIND_STOP_INSTRUMENTATION;
        double w = Since(t0);
        wall += w;
        cpu += CpuNow() - cpu0;
        simulated += frames * kDt;
        speeds.push_back(frames * kDt / w);
        game.Quit();
    }
    state.counters["sim_s_per_wall_s"] = Median(speeds);
    state.counters["sim_s_per_wall_s_mean"] = simulated / wall;
    state.counters["sim_s_per_cpu_s"] = simulated / cpu;
    state.counters["level_s"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LargestLevelInProcess)->Unit(benchmark::kMillisecond)->Iterations(9);

std::string GameBinary() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path() / "gulpora").string();
}

// Runs the game binary with `args` (output dropped); false unless it exits 0.
bool RunProcess(const std::string& binary, std::vector<std::string> args) {
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    bool ran = posix_spawn(&pid, binary.c_str(), &quiet, nullptr, argv.data(), environ) == 0 &&
               waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&quiet);
    return ran;
}

// A whole process: boot, ten minutes of bot play from a fresh install with
// its saves on disk, quit.
void BM_TenMinuteBotProcess(benchmark::State& state) {
    std::string binary = GameBinary();
    if (!std::filesystem::exists(binary)) {
        state.SkipWithError("no gulpora binary beside the bench");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        ScratchDir scratch;
        std::string save = SaveAt(scratch, 0);
        auto t0 = Clock::now();
        bool ran = RunProcess(binary, {"--headless", "--bot", "--seconds", "600", "--save-dir", save});
        wall += Since(t0);
        if (!ran) {
            state.SkipWithError("the bot run failed");
            return;
        }
    }
    state.counters["sim_s_per_wall_s"] = 600.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_TenMinuteBotProcess)->Unit(benchmark::kMillisecond)->Iterations(2);

// A fresh install, headless: the game object made, booted and stepped until
// the start screen takes a touch.
void BM_BootToStartScreenHeadless(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    int frames = 0;
    double cpu = 0;
    for (auto _ : state) {
        ScratchDir scratch;
        std::string save = SaveAt(scratch, 0);
        auto t0 = Clock::now();
        double cpu0 = CpuNow();
        {
            gp::Game game(Headless(save, false));
            if (!Boot(game, state)) return;
            frames = PlayUntil(game, AtStartScreen, 60 * 30);
            cpu += CpuNow() - cpu0;
            state.SetIterationTime(Since(t0));
            game.Quit();
        }
    }
    state.counters["frames"] = frames;
    state.counters["cpu_ms"] = 1e3 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BootToStartScreenHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The same as a whole process, as a tool that starts the game sees it: exec,
// boot, the frames up to the start screen, quit.
void BM_BootToStartScreenProcess(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    std::string binary = GameBinary();
    int frames = 0;
    {
        ScratchDir scratch;
        gp::Game game(Headless(SaveAt(scratch, 0), false));
        if (!Boot(game, state)) return;
        frames = PlayUntil(game, AtStartScreen, 60 * 30);
        game.Quit();
    }
    for (auto _ : state) {
        ScratchDir scratch;
        std::string save = SaveAt(scratch, 0);
        if (!RunProcess(binary, {"--headless", "--frames", std::to_string(frames), "--save-dir", save})) {
            state.SkipWithError("the run failed");
            return;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_BootToStartScreenProcess)->Unit(benchmark::kMillisecond)->Iterations(10);

// The largest pattern with its placements repeated `times` over, side by side,
// in an overlay folder the game reads before its own assets.
bool WriteScaledPattern(const std::string& overlay, int times) {
    std::ifstream in(std::string(GULPORA_ASSET_DIR) + "/" + kLargestPattern);
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("placements")) return false;
    nlohmann::json base = doc["placements"], all = nlohmann::json::array();
    for (int k = 0; k < times; ++k)
        for (nlohmann::json p : base) {
            p["position"][0] = p["position"][0].get<float>() + 7.0f * static_cast<float>(k % 4);
            p["position"][2] = p["position"][2].get<float>() + 11.0f * static_cast<float>(k / 4);
            all.push_back(p);
        }
    doc["placements"] = all;
    std::filesystem::path file = std::filesystem::path(overlay) / kLargestPattern;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << doc.dump();
    return true;
}

// Reload of the level scene from its start screen back to its start screen:
// teardown of every object, the empty scene, the level built again. Not
// inlined, so a profiler can be told to record only inside it.
[[gnu::noinline]] int ReloadToStartScreen(gp::Game& game) {
    gp::Scene* active = game.engine()->scenes().activeScene();
    gp::SceneLoadingController::LoadScene(active ? active->name() : "");
    int frames = PlayUntil(
        game, [] { return !AtStartScreen(); }, 60 * 30);
    return frames + PlayUntil(game, AtStartScreen, 60 * 30);
}

void BM_ReloadLargestLevel(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    int times = static_cast<int>(state.range(0));
    ScratchDir scratch;
    std::string overlay = scratch.path + "/overlay";
    if (!WriteScaledPattern(overlay, times)) {
        state.SkipWithError("cannot read the largest pattern");
        return;
    }
    gp::Game game(Headless(SaveAt(scratch, kLargestLevel), false, overlay));
    if (!Boot(game, state)) return;
    if (PlayUntil(game, AtStartScreen, 60 * 30); !AtStartScreen()) {
        state.SkipWithError("no start screen");
        return;
    }
    int frames = 0;
    std::vector<double> cpus;
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        double cpu0 = CpuNow();
        frames = ReloadToStartScreen(game);
        cpus.push_back(1e3 * (CpuNow() - cpu0));
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.counters["frames"] = frames;
    state.counters["cpu_ms"] = Median(cpus);
    state.counters["components"] = static_cast<double>(game.engine()->ComponentCount());
    state.counters["bodies"] = static_cast<double>(gp::PhysicsWorld::current->ObjectCount());
    game.Quit();
}
BENCHMARK(BM_ReloadLargestLevel)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace
