// Whole-game determinism: a seed, a player (the bot or an input script) and a
// number of seconds give one state hash, to the bit, on every run.
//
// The table below holds the expected hash of each row. When a change alters
// play on purpose (a rule, a tuning default, a level, the bot), the rows it
// touches fail and print the value they now give; put those values in the
// table in the same commit as the change, and say in the commit why play
// changed. A change that should not alter play (a refactor, a new screen, a
// rebuilt UI tree) must leave every row as it is: the hash reads the world,
// the hole, the balances, the save and the event names, never the UI layout.
// To print every row's value at once, run
//     GULPORA_PRINT_HASHES=1 ./gulpora_tests --gtest_filter='Determinism.*'
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/StateHash.h"
#include "hole/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Text.h"
#include "platform/ui/UI.h"
#include "platform/ui/UIFind.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

// The wall clock is pinned: the save keeps clock readings, and a session
// counts from the last quit.
class Determinism : public ::testing::Test {
protected:
    void SetUp() override {
        WallClock::SetNow([] { return DateTime(std::chrono::seconds(1798000000LL)); });
    }
    void TearDown() override { WallClock::SetNow(nullptr); }
};

struct Row {
    const char* what;
    unsigned long long seed;
    bool bot;
    const char* script;  // an --input file's text when not the bot
    int level;           // stored "level" before the boot; 0: a fresh install (the tutorial)
    bool adsFill;
    double seconds;
    uint64_t expected;
};

const char* const kTutorialScript =
    "# close the first-launch card, start, steer in a square\n"
    "1.0 tap firstTutorialOkayButton\n"
    "1.6 down 0.5 0.45\n1.7 up 0.5 0.45\n"
    "2.0 down 0.5 0.6\n2.6 move 0.7 0.6\n3.4 move 0.7 0.4\n4.2 move 0.3 0.4\n5.0 up 0.3 0.4\n";

const Row kRows[] = {
    {"bot, tutorial", 1, true, "", 0, true, 40, 0x4c52b797c3855cd0ull},
    {"bot, level 2, videos fill", 1, true, "", 1, true, 45, 0x1c3dd9f2d4d8fc59ull},
    {"bot, level 2, no videos", 1, true, "", 1, false, 45, 0x8217ddee60f9e491ull},
    {"bot, level 5, videos fill", 3, true, "", 4, true, 45, 0x525172397aac849dull},
    {"input script, tutorial", 1, false, kTutorialScript, 0, true, 6, 0xa2f789f28925659aull},
};

uint64_t Play(const Row& row, unsigned long long seed) {
    HarnessOptions o;
    o.seed = seed;
    o.bot = row.bot;
    o.inputScript = row.script;
    o.adsFill = row.adsFill;
    GameHarness h(o);
    if (row.level > 0) h.PresetSave({{"level", {{"int", row.level}}}, {"Level0", {{"int", 1}}}});
    h.Boot();
    h.StepSeconds(row.seconds);
    return h.StateHash();
}

}  // namespace

TEST_F(Determinism, EachRowGivesItsExpectedHash) {
    const bool print = std::getenv("GULPORA_PRINT_HASHES") != nullptr;
    for (const Row& row : kRows) {
        uint64_t got = Play(row, row.seed);
        if (print) std::printf("%-28s %s\n", row.what, StateHashText(got).c_str());
        EXPECT_EQ(StateHashText(got), StateHashText(row.expected))
            << row.what << ": play changed; if on purpose, put " << StateHashText(got) << "ull in its row";
    }
}

TEST_F(Determinism, TheSameSeedTwiceGivesTheSameHashAndAnotherSeedAnother) {
    for (const Row& row : {kRows[2], kRows[3]}) {
        uint64_t first = Play(row, row.seed);
        EXPECT_EQ(StateHashText(Play(row, row.seed)), StateHashText(first)) << row.what;
        EXPECT_NE(StateHashText(Play(row, row.seed + 1)), StateHashText(first)) << row.what;
    }
}

// Past the authored levels each level is picked by the levels' generator;
// the run's seed is mixed into it, so another seed plays other levels and
// seed 0 picks what the level alone picks.
TEST_F(Determinism, TheSeedPicksTheGeneratedLevels) {
    const Row beyond = {"bot, level 23", 1, true, "", 22, true, 20, 0};
    const uint64_t one = Play(beyond, 1);
    EXPECT_EQ(StateHashText(Play(beyond, 1)), StateHashText(one));
    EXPECT_NE(StateHashText(Play(beyond, 2)), StateHashText(one));

    Random::SetRunSeed(0);
    EXPECT_EQ(Random::ForRun(1122017u), 1122017u);
    Random::SetRunSeed(1);
    const uint32_t mixed1 = Random::ForRun(1122017u);
    Random::SetRunSeed(2);
    EXPECT_NE(Random::ForRun(1122017u), mixed1);
    Random::SetRunSeed(0);
}

// The command line prints the same hash for the same run, so two builds or
// two machines can be compared without the suite.
TEST(DeterminismCommandLine, TwoRunsOfTheGamePrintTheSameStateHash) {
    std::string dir = MakeTempDir("gulpora-hash");
    std::string lines[2];
    for (int run = 0; run < 2; ++run) {
        std::string save = dir + "/save" + std::to_string(run), out = dir + "/out" + std::to_string(run);
        std::string cmd = std::string(GULPORA_BINARY) + " --headless --bot --seconds 20 --seed 5 --save-dir " + save +
                          " --state-hash >" + out + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        lines[run] = ReadFile(out);
    }
    RemoveTree(dir);
    EXPECT_EQ(lines[0].rfind("state hash 0x", 0), 0u) << lines[0];
    EXPECT_EQ(lines[0].size(), std::string("state hash 0x0123456789abcdef\n").size()) << lines[0];
    EXPECT_EQ(lines[0], lines[1]);
}

// The hash reads play, not the screen: a label, a new element or a moved
// panel leave it as it was; the hole moving or a save entry change it.
TEST_F(Determinism, TheUiTreeIsNotPartOfTheHashButTheWorldAndTheSaveAre) {
    GameHarness h;
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    const uint64_t start = h.StateHash();
    EXPECT_EQ(h.StateHash(), start) << "reading the hash changes nothing";

    UIElement label = UIFind::ByName("levelLabel");
    ASSERT_TRUE(label);
    label.gameObject->GetComponent<gp::Text>()->text = "LEVEL 99";
    label.rect->anchoredPosition += glm::vec2(40, 0);
    UI::CreateElement("newPanel", UI::CreateCanvas("newCanvas", 50), {300, 300});
    EXPECT_EQ(StateHashText(h.StateHash()), StateHashText(start));

    ASSERT_NE(PlayerController::Instance, nullptr);
    Transform& hole = PlayerController::Instance->transform();
    const glm::vec3 at = hole.position();
    hole.SetPosition(at + glm::vec3(0.01f, 0, 0));
    EXPECT_NE(StateHashText(h.StateHash()), StateHashText(start));
    hole.SetPosition(at);
    EXPECT_EQ(StateHashText(h.StateHash()), StateHashText(start));

    h.Save().SetInt("attempts", 41);
    EXPECT_NE(StateHashText(h.StateHash()), StateHashText(start));
}
