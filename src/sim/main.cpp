// gulpora-sim: the balance lab. Every game runs in a child process started
// from this very program (`--play-one`): the game keeps its state in static
// singletons, so a fresh process per game is the only clean slate, a crash
// costs one game rather than the run, and the child reads the run's state
// directly instead of the game having to print it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/publisher/RemoteConfig.h"
#include "services/DVR.h"
#include "sim/LevelValidator.h"
#include "sim/SimOptions.h"
#include "sim/SimReport.h"
#include "sim/SimRunner.h"

namespace {

std::string SelfPath(const char* argv0) {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(argv0) : p.string();
}

int Validate(const gp::sim::SimOptions& o) {
    gp::Log::SetQuiet(true);  // the loader's lines come back as issues
    std::vector<std::string> roots = o.validateFolders;
    if (roots.empty()) roots.push_back(gp::Assets::Root());
    int patterns = 0, issues = 0;
    for (const std::string& root : roots) {
        if (!std::filesystem::is_directory(root)) {
            std::fprintf(stderr, "gulpora-sim: --validate: '%s' is not a folder\n", root.c_str());
            return 2;
        }
        gp::sim::ValidationResult r = gp::sim::ValidateContent(root);
        patterns += r.patterns;
        issues += static_cast<int>(r.issues.size());
        for (const auto& i : r.issues) std::printf("%s\n", i.Text().c_str());
    }
    std::printf("validate: %d patterns, %d issues\n", patterns, issues);
    return issues == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--play-one") return gp::sim::PlayOneMain({args.begin() + 1, args.end()});

    unsigned cores = std::thread::hardware_concurrency();
    gp::sim::SimParse parsed = gp::sim::ParseSimOptions(args, cores ? static_cast<int>(cores) : 1);
    if (!parsed.ok()) {
        std::fprintf(stderr, "gulpora-sim: %s\n", parsed.error.c_str());
        return 2;
    }
    const gp::sim::SimOptions& o = parsed.options;
    if (o.showHelp) {
        std::fputs(gp::sim::SimUsage(), stdout);
        return 0;
    }
    if (o.validate) return Validate(o);

    // A bad tuning file is bad usage, told once here rather than by every game.
    for (const std::string& t : o.tunings) {
        gp::Log::SetQuiet(true);
        gp::RemoteConfig check([] { return true; });
        check.SetKnownKeys(gp::DVR::Keys());
        std::string error;
        if (!check.LoadFile(t, error)) {
            std::fprintf(stderr, "gulpora-sim: --tuning: %s\n", error.c_str());
            return 2;
        }
    }
    gp::Log::SetQuiet(false);
    // Make sure the outputs can be written before an hour of play.
    if (!o.csvFile.empty() && !std::ofstream(o.csvFile, std::ios::app)) {
        std::fprintf(stderr, "gulpora-sim: --csv: cannot write '%s'\n", o.csvFile.c_str());
        return 2;
    }

    gp::sim::RunSummary run = gp::sim::RunGames(o, SelfPath(argv[0]));
    std::string csv = std::string(gp::sim::CsvHeader()) + "\n";
    for (const auto& r : run.rows) csv += gp::sim::CsvLine(r) + "\n";
    if (!o.csvFile.empty()) {
        std::ofstream out(o.csvFile, std::ios::binary | std::ios::trunc);
        out << csv;
        if (!out.flush()) {
            std::fprintf(stderr, "gulpora-sim: cannot write '%s'\n", o.csvFile.c_str());
            return 1;
        }
    } else if (o.reportDir.empty()) {
        std::fputs(csv.c_str(), stdout);
    }
    if (!o.reportDir.empty()) {
        std::string error;
        if (!gp::sim::WriteReport(o.reportDir, run, o, error)) {
            std::fprintf(stderr, "gulpora-sim: %s\n", error.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "sim: %zu of %d games in %s with %d jobs (%.2f games/s)%s\n", run.rows.size(), run.games,
                 gp::sim::Duration(run.wallSeconds).c_str(), run.jobs,
                 run.wallSeconds > 0 ? static_cast<double>(run.rows.size()) / run.wallSeconds : 0.0,
                 run.interrupted ? ", interrupted" : "");
    if (run.failed > 0)
        std::fprintf(stderr, "gulpora-sim: %d games failed; their logs are in %s\n", run.failed, run.keptDir.c_str());
    return run.failed > 0 || run.interrupted ? 1 : 0;
}
