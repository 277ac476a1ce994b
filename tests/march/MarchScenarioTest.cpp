// An ordinary level that is not a boss level ends in the march.
#include <gtest/gtest.h>

#include "economy/CurrencyManager.h"
#include "hole/PlayerController.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Text.h"
#include "rewards/WinPanel.h"
#include "services/ABTest.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// The gem balance as the save holds it.
int64_t SavedGems(GameHarness& h) {
    // The save keeps the balance as text, and a save without the key counts as 0. Text that does
    // not start with a number makes stoll throw, which fails the test.
    return std::stoll(h.Save().GetString("DiamondsOwned").value_or("0"));
}
}  // namespace

TEST(MarchScenario, OrdinaryLevelEndsInTheMarchAndTheRoundEndsOnce) {
    HarnessOptions o;
    o.bot = true;
    o.adsFill = false;  // the bot declines the boss claim
    GameHarness h(o);
    // The saved level counts from zero while the events count from one: a saved 2 is reported as
    // "Level:3_Attempt:", and the 1 saved in the next test as "Level:2_Attempt:".
    h.PresetSave({{"level", {{"int", 2}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
    h.Boot();
    // The flag is written through the instance pointer, so the test first waits for it to exist.
    ASSERT_TRUE(h.StepUntil([] { return ABTest::instance != nullptr; }, 2));
    ABTest::instance->boss_battle_needs_rv = true;  // the boss battle must be claimed; unclaimed levels march
    ASSERT_TRUE(h.StepUntil([&] { return h.AtStartScreen(); }, 5));
    bool fought = false;
    // The condition runs again and again while stepping, so fought latches: a boss header that
    // came and went before the level's event still counts.
    bool done = h.StepUntil(
        [&] {
            fought = fought || h.IsShown("_bossFightHeader");
            return h.FindEvent("Level:3_Attempt:") != nullptr;
        },
        120);
    EXPECT_FALSE(fought) << "an unclaimed level has no boss";
    if (!done)
        for (const auto& n : h.EventNames()) std::printf("%s\n", n.c_str());
    // Asserted only after the names are printed, because a failed ASSERT leaves the test at once.
    ASSERT_TRUE(done);
    int ends = 0;
    // rfind with position 0 matches only at the start of the name, so whatever follows the prefix
    // is ignored.
    for (const auto& e : h.Events()) ends += e.name.rfind("Level:3_Attempt:", 0) == 0 ? 1 : 0;
    EXPECT_EQ(ends, 1);
    std::vector<std::string> names = h.EventNames();
    bool marched = false;
    for (const auto& n : names) marched = marched || n.rfind("Runner_Levels:", 0) == 0;
    EXPECT_TRUE(marched);
}

// A won march on a diamond level: the marcher walks over the diamond, and the
// result screen shows the gems it picked up.
TEST(MarchScenario, DiamondLevelWinShowsTheGemsPickedUpOnTheResult) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    GameManager* gm = GameManager::gm;
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("bossLevelnoThanksButton"); }, 10));
    ASSERT_TRUE(h.Tap("bossLevelnoThanksButton"));
    // The claim panel has to be gone before the tap at a screen position below, which names no
    // button and is meant for the start panel.
    ASSERT_TRUE(h.StepUntil([&] { return !h.IsShown("bossLevelClaimPanel"); }, 5));
    h.TapScreen(0.5f, 0.4f);
    ASSERT_FALSE(h.IsShown("startPanel"));
    // The required power is written straight in, so the test need not earn it by play.
    gm->pc->totalPower = static_cast<float>(gm->run.powerRequiredForThisLevel);
    // eolManager is tested first, since it can still be null while the level runs.
    ASSERT_TRUE(h.StepUntil([gm] { return gm->eolManager && gm->eolManager->_canPlayerMove; }, 90));
    EolManager* eol = gm->eolManager.get();
    ASSERT_TRUE(eol->canShowDiamond);
    // The march's sky and fog hold: the city's look no longer repaints them.
    h.Step(5);
    // These are the colour bytes 83, 240 and 255 over 255. The colours are compared exactly, so
    // even a slight blend towards another colour fails.
    const glm::vec3 sky(0.3254902f, 0.9411765f, 1);
    EXPECT_EQ(RenderSettings::current().fogColor, sky);
    EXPECT_EQ(glm::vec3(Camera::main()->backgroundColor), sky);
    EXPECT_FLOAT_EQ(RenderSettings::current().fogStart, 60);
    // Read before the tap that follows, so the check at the end measures only what this march
    // adds.
    const int64_t gemsBefore = SavedGems(h);
    h.TapScreen(0.5f, 0.55f);
    auto claimShown = [&] {
        for (const char* name : {"weaponClaimButton", "weaponNoThanksButton"})
            if (GameObject* b = h.Find(name)) return b->activeInHierarchy();
        return false;
    };
    auto roundDone = [&] { return h.FindEvent("Level:2_Attempt:") != nullptr; };
    // The round may end by itself or stop at a weapon offer, so either one ends the wait. In the
    // second case an answer is needed before the result can come.
    ASSERT_TRUE(h.StepUntil([&] { return roundDone() || claimShown(); }, 60));
    if (!roundDone()) {
        // The second button is tapped only when the tap on the first one fails.
        ASSERT_TRUE(h.Tap("weaponClaimButton") || h.Tap("weaponNoThanksButton"));
    }
    ASSERT_TRUE(h.StepUntil([gm] { return gm->winPanel->presentationDone; }, 20));
    EXPECT_TRUE(h.HasEventOfType("level_completed"));
    EXPECT_FALSE(h.IsShown("unlockCard")) << "the next-weapon card stays off the result screen";
    const int gems = eol->_playerStickman->gemsCollected;
    EXPECT_GT(gems, 0) << "the marcher walked over the diamond";
    EXPECT_EQ(gm->winPanel->result.gemsEarned, gems);
    EXPECT_TRUE(h.IsShown("gemsEarnedText"));
    EXPECT_EQ(h.Text("gemsEarnedText"), "+ " + std::to_string(gems));
    // At least, not exactly: other gems credited in the same stretch must not fail the test.
    EXPECT_GE(SavedGems(h), gemsBefore + gems);
}
