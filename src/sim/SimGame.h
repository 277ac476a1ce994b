#pragma once
// One game of the lab, played inside a child process: boots the real game
// headless with the bot, puts the save at the requested level, plays that
// level to its end (result taken, next scene loading) and reads the run.
#include <string>

#include "sim/SimOptions.h"
#include "sim/SimRow.h"

namespace gp::sim {

struct PlayRequest {
    int level = 1;
    int seed = 1;
    Policy policy;
    std::string tuningFile;  // empty: built-in values
    std::string tuningName = "default";
    std::string saveDir;
    bool adsFill = true;
    // Game seconds after which a level that has not ended counts as stuck.
    double maxSeconds = 1200;
};

// False with a one-line reason when the game could not boot or never ended.
bool PlayOneLevel(const PlayRequest& request, SimRow& row, std::string& error);

}  // namespace gp::sim
