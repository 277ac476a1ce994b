// An ordinary level that is not a boss level ends in the march.
#include <gtest/gtest.h>

#include "services/ABTest.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

TEST(MarchScenario, OrdinaryLevelEndsInTheMarchAndTheRoundEndsOnce) {
    HarnessOptions o;
    o.bot = true;
    o.adsFill = false;  // the bot declines the boss claim
    GameHarness h(o);
    nlohmann::json doc = {{"format", "gulpora-save"},
                          {"version", 1},
                          {"entries", {{"level", {{"int", 2}}}, {"Level0", {{"int", 1}}}}}};
    WriteFile(h.SavePath("save.json"), doc.dump());
    h.Boot();
    ASSERT_TRUE(h.StepUntil([] { return ABTest::instance != nullptr; }, 2));
    ABTest::instance->boss_battle_needs_rv = true;  // the boss battle must be claimed; unclaimed levels march
    ASSERT_TRUE(h.StepUntil([] { return GameManager::gm && GameManager::gm->canStartGameplay; }, 5));
    EXPECT_FALSE(GameManager::gm->isBossLevel);
    bool done = h.StepUntil([] { return GameManager::gm && GameManager::gm->isRoundDone; }, 120);
    if (!done)
        for (const auto& n : h.EventNames()) std::printf("%s\n", n.c_str());
    ASSERT_TRUE(done);
    int ends = 0;
    for (const auto& e : h.Events()) ends += e.name.rfind("Level:3_Attempt:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(ends, 1);
    std::vector<std::string> names = h.EventNames();
    bool marched = false;
    for (const auto& n : names) marched = marched || n.rfind("Runner_Levels:", 0) == 0;
    EXPECT_TRUE(marched);
}
