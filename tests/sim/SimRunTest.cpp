// gulpora-sim end to end: real games in child processes, one CSV row each,
// the policies' spending as they promise, the options reaching the game, and
// the report beside the rows.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sim/SimRow.h"
#include "support/GameHarness.h"

using namespace gp;
using namespace gp::sim;

namespace {
int RunSim(const std::string& args, std::string& err) {
    const std::string dir = MakeTempDir("gulpora-sim-run");
    const std::string errFile = dir + "/err";
    int status = std::system((std::string(GULPORA_SIM_BINARY) + " " + args + " 2>" + errFile).c_str());
    err = ReadFile(errFile);
    RemoveTree(dir);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(SimRun, PlaysEveryGameOnceAndWritesRowsAndReport) {
    const std::string dir = MakeTempDir("gulpora-sim-report");
    std::string err;
    ASSERT_EQ(RunSim("--levels 1-1 --seeds 1 --policy none --policy budget:500 --ads nofill --jobs 2 --quiet --csv " +
                         dir + "/rows.csv --report " + dir + "/html",
                     err),
              0)
        << err;
    std::istringstream csv(ReadFile(dir + "/rows.csv"));
    std::string line;
    ASSERT_TRUE(std::getline(csv, line));
    EXPECT_EQ(line, CsvHeader());
    std::vector<SimRow> rows;
    while (std::getline(csv, line)) {
        auto r = ParseCsvLine(line);
        ASSERT_TRUE(r) << line;
        rows.push_back(*r);
    }
    ASSERT_EQ(rows.size(), 2u) << ReadFile(dir + "/rows.csv");
    for (const SimRow& r : rows) {
        EXPECT_EQ(r.level, 1);
        EXPECT_GT(r.seconds, 0) << line;
        EXPECT_GT(r.coinsEarned, 0);
        // Without videos the bot declines the boss offer: the march, and how far it went.
        EXPECT_EQ(r.finale, "march");
        EXPECT_GT(r.damageOrDistance, 0);
        if (r.policy == "none") {
            EXPECT_EQ(r.coinsSpent, 0);
        }
        // 500 coins buy a few steps of the cheapest tracks, never more than the wallet.
        if (r.policy == "budget:500") {
            EXPECT_GT(r.coinsSpent, 0);
            EXPECT_LE(r.coinsSpent, 500);
        }
    }
    EXPECT_EQ(ReadFile(dir + "/html/games.csv"), ReadFile(dir + "/rows.csv"));
    const std::string html = ReadFile(dir + "/html/index.html");
    for (const char* svg :
         {"win_rate.svg", "percent_of_target.svg", "coins.svg", "first_size_up.svg", "level_length.svg"}) {
        EXPECT_NE(html.find(svg), std::string::npos) << svg;
        EXPECT_NE(ReadFile(dir + "/html/" + svg).find("<path d=\"M"), std::string::npos) << svg;
    }
    EXPECT_NE(html.find("with 2 jobs"), std::string::npos);
    RemoveTree(dir);
}

TEST(SimRun, BadUsageExitsTwoWithOneLine) {
    std::string err;
    EXPECT_EQ(RunSim("--seeds none", err), 2);
    EXPECT_EQ(err, "gulpora-sim: --seeds wants a whole number from 1 to 100000, not 'none'\n");
    const std::string dir = MakeTempDir("gulpora-sim-tuning");
    std::FILE* f = std::fopen((dir + "/bad.json").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("{ not json", f);
    std::fclose(f);
    EXPECT_EQ(RunSim("--tuning " + dir + "/bad.json", err), 2);
    EXPECT_EQ(err.rfind("gulpora-sim: --tuning: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    RemoveTree(dir);
}
