// Cost of the end-of-frame save flush with a save file of a real game's size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/SaveFile.h"

namespace {

// About what a player's save holds after some weeks: counters, flags, shop
// JSON strings, lists and dates.
void FillLikeAGame(gp::SaveFile& save) {
    // The six loops write 120 + 30 + 20 + 15 + 10 + 5 = 200 entries. Each loop has its own key
    // prefix, so no key overwrites another.
    for (int i = 0; i < 120; ++i) save.SetInt("Counter_" + std::to_string(i), i * 37);
    for (int i = 0; i < 30; ++i) save.SetBool("Flag_" + std::to_string(i), i % 2 == 0);
    for (int i = 0; i < 20; ++i)
        save.SetString("ShopSavedData_" + std::to_string(i),
                       R"({"id":)" + std::to_string(i) + R"(,"unlocked":true,"plays":12,"equipped":false})");
    for (int i = 0; i < 15; ++i) save.SetInts("List_" + std::to_string(i), {1, 2, 3, 4, 5, 6, 7, 8});
    // The LL suffix makes the product 64-bit: the largest, at i = 9, is 11111111011107, far past
    // the int32 range.
    for (int i = 0; i < 10; ++i) save.SetLong("Long_" + std::to_string(i), 1234567890123LL * i);
    for (int i = 0; i < 5; ++i) save.SetDate("Date_" + std::to_string(i), gp::WallClock::UtcNow());
}

// A fresh temporary directory, removed with everything in it at the end.
struct ScratchDir {
    // Must stay declared before ok: members are initialised in declaration order, and mkdtemp
    // overwrites the six X characters of this string in place with the name it created.
    std::string path = (std::filesystem::temp_directory_path() / "gulpora-bench-XXXXXX").string();
    bool ok = mkdtemp(path.data()) != nullptr;
    ~ScratchDir() {
        // The error_code overload reports a failed removal here instead of throwing out of a
        // destructor. When mkdtemp failed there is nothing to remove.
        std::error_code ec;
        if (ok) std::filesystem::remove_all(path, ec);
    }
};

void BM_SaveFlush200Entries(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    ScratchDir scratch;
    const std::string& dir = scratch.path;
    if (!scratch.ok) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        gp::SaveFile save(dir + "/save.json");
        FillLikeAGame(save);
        // Writes the bulk fill before timing starts, so the first timed flush has one changed
        // value behind it, like the later ones.
        save.FlushIfDirty();
        // Lives outside the loop and is incremented before use, so the passes store 1, 2, 3 and so
        // on, and no pass repeats the value already held.
        int32_t frame = 0;
        for (auto _ : state) {
            // One changed value per frame, as a running level does.
            save.SetInt("GameSessions", ++frame);
            benchmark::DoNotOptimize(save.FlushIfDirty());
        }
        // GameSessions is a key of its own, added on top of the 200 filled in before the loop.
        state.counters["entries"] = static_cast<double>(save.Count());
    }
}
BENCHMARK(BM_SaveFlush200Entries)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Saving and loading must stay linear in the number of entries: a player's
// file can grow far past a real game's size (or be made to).

void FillCounters(gp::SaveFile& save, int64_t n) {
    // Keys run from Counter_0 to Counter_(n-1), all distinct, so n is also the number of entries.
    // The narrowing cast holds for the sizes used here, at most 100000.
    for (int64_t i = 0; i < n; ++i) save.SetInt("Counter_" + std::to_string(i), static_cast<int32_t>(i));
}

void BM_SaveFlushEntries(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    ScratchDir scratch;
    const std::string& dir = scratch.path;
    if (!scratch.ok) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        gp::SaveFile save(dir + "/save.json");
        FillCounters(save, state.range(0));
        int32_t frame = 0;
        for (auto _ : state) {
            save.SetInt("GameSessions", ++frame);
            benchmark::DoNotOptimize(save.FlushIfDirty());
        }
        state.SetComplexityN(state.range(0));
    }
}
// The library fits time = c * n through the three sizes and reports c with the error of the fit.
// Linear cost grows about tenfold from one size to the next; quadratic cost would grow about a
// hundredfold and show up as a large error.
BENCHMARK(BM_SaveFlushEntries)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SaveLoadEntries(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    ScratchDir scratch;
    const std::string& dir = scratch.path;
    if (!scratch.ok) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        // The inner scope ends the writer's life before the timed loop opens the same path again.
        gp::SaveFile save(dir + "/save.json");
        FillCounters(save, state.range(0));
        save.FlushIfDirty();
    }
    for (auto _ : state) {
        // A new object each pass puts opening the file, and destroying the object, inside the
        // timing. Handing the count to DoNotOptimize keeps the result in use.
        gp::SaveFile save(dir + "/save.json");
        benchmark::DoNotOptimize(save.Count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveLoadEntries)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same growth check for PrefStore: n distinct keys, then one changed value and one Save per
// pass. The fill isn't saved beforehand, so the first timed Save is also the first write of the
// file.
void BM_PrefsSaveEntries(benchmark::State& state) {
    gp::Log::SetQuiet(true);
    ScratchDir scratch;
    const std::string& dir = scratch.path;
    if (!scratch.ok) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        gp::PrefStore prefs(dir + "/prefs.json");
        for (int64_t i = 0; i < state.range(0); ++i) prefs.SetInt("Pref_" + std::to_string(i), static_cast<int32_t>(i));
        int32_t day = 0;
        for (auto _ : state) {
            prefs.SetInt("CurrentDay", ++day);
            benchmark::DoNotOptimize(prefs.Save());
        }
        state.SetComplexityN(state.range(0));
    }
}
BENCHMARK(BM_PrefsSaveEntries)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
