#pragma once
// The balance lab's command line.
#include <cstdint>
#include <string>
#include <vector>

namespace gp::sim {

// How the bot treats the upgrade tracks on the start screen of each level.
struct Policy {
    enum class Kind { None, Bot, Budget };
    Kind kind = Kind::Bot;
    int64_t coins = 0;  // Budget: the wallet each level starts with
    std::string Name() const;
};

struct SimOptions {
    int firstLevel = 1, lastLevel = 10;  // stored level numbers, 0 the tutorial
    int seeds = 5;
    std::vector<Policy> policies;      // at least one after parsing
    std::vector<std::string> tunings;  // files; empty means the built-in defaults only
    int jobs = 1;
    std::string csvFile;    // empty: the CSV goes to stdout
    std::string reportDir;  // empty: no report
    bool validate = false;
    std::vector<std::string> validateFolders;  // --validate DIR…; empty: every folder of assets/levels
    bool showHelp = false;
    bool quiet = false;   // no progress line
    bool adsFill = true;  // with videos the bot takes every offer a video pays for (the boss finale among them)
};

struct SimParse {
    SimOptions options;
    std::string error;  // one line for exit status 2
    bool ok() const { return error.empty(); }
};

// `defaultJobs` is what --jobs falls back to (the number of cores).
SimParse ParseSimOptions(const std::vector<std::string>& args, int defaultJobs);
bool ParsePolicy(const std::string& text, Policy& out);
const char* SimUsage();

}  // namespace gp::sim
