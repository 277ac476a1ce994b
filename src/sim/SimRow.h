#pragma once
// One level played by the lab: a CSV row.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gp::sim {

struct SimRow {
    int level = 0;
    int seed = 0;
    std::string policy;
    std::string tuning = "default";
    bool won = false;
    double percentOfTarget = 0;  // power collected over the level's target, ×100
    double seconds = 0;          // game seconds from the first touch to the end of the run
    int64_t coinsEarned = 0;
    int64_t coinsSpent = 0;
    int sizeUps = 0;
    double firstSizeUp = -1;      // seconds into the run; -1 when the hole never grew
    std::string finale;           // boss, march or bonus
    double damageOrDistance = 0;  // boss: percent of its health taken; march: world units the stickman walked
};

const char* CsvHeader();
std::string CsvLine(const SimRow& row);
// Parses one line of CsvLine; nullopt when it is not one.
std::optional<SimRow> ParseCsvLine(const std::string& line);
// Policy, tuning, level, seed: the order rows are written in, whatever order the games ended in.
void SortRows(std::vector<SimRow>& rows);

}  // namespace gp::sim
