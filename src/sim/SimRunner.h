#pragma once
// Plays the lab's games in parallel child processes and collects their rows.
#include <string>
#include <vector>

#include "sim/SimOptions.h"
#include "sim/SimRow.h"

namespace gp::sim {

struct RunSummary {
    std::vector<SimRow> rows;  // sorted
    int games = 0;             // asked for
    int failed = 0;
    double wallSeconds = 0;
    int jobs = 1;
    bool interrupted = false;
    std::string keptDir;  // where the logs of failed games stay; empty when none failed
};

// `self` is this program's own path: every game runs as `self --play-one …`.
RunSummary RunGames(const SimOptions& options, const std::string& self);

// The child side of RunGames: argv after "--play-one". Returns the exit status.
int PlayOneMain(const std::vector<std::string>& args);

// "7m05s", "42s", "1h02m".
std::string Duration(double seconds);

}  // namespace gp::sim
