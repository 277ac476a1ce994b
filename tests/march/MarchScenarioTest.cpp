// An ordinary level that is not a boss level ends in the march.
#include <gtest/gtest.h>

#include "economy/CurrencyManager.h"
#include "hole/PlayerController.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "rewards/WinPanel.h"
#include "services/ABTest.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

TEST(MarchScenario, OrdinaryLevelEndsInTheMarchAndTheRoundEndsOnce) {
    HarnessOptions o;
    o.bot = true;
    o.adsFill = false;  // the bot declines the boss claim
    GameHarness h(o);
    h.PresetSave({{"level", {{"int", 2}}}, {"Level0", {{"int", 1}}}});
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

// A won march on a diamond level: the marcher walks over the diamond, and the
// result screen shows the gems it picked up.
TEST(MarchScenario, DiamondLevelWinShowsTheGemsPickedUpOnTheResult) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    GameManager* gm = GameManager::gm;
    gm->BossLevelNoThanksClicked();
    gm->Play();
    h.Step(2);
    gm->pc->totalPower = static_cast<float>(gm->powerRequiredForThisLevel);
    ASSERT_TRUE(h.StepUntil([gm] { return gm->eolManager && gm->eolManager->_canPlayerMove; }, 90));
    EolManager* eol = gm->eolManager.get();
    ASSERT_TRUE(eol->canShowDiamond);
    // The march's sky and fog hold: the city's look no longer repaints them.
    h.Step(5);
    const glm::vec3 sky(0.3254902f, 0.9411765f, 1);
    EXPECT_EQ(RenderSettings::current().fogColor, sky);
    EXPECT_EQ(glm::vec3(Camera::main()->backgroundColor), sky);
    EXPECT_FLOAT_EQ(RenderSettings::current().fogStart, 60);
    const int64_t gemsBefore = gm->diamondManager->GetTotalCurrencyOwned();
    h.TapScreen(0.5f, 0.55f);
    auto claimShown = [&] {
        for (const char* name : {"weaponClaimButton", "weaponNoThanksButton"})
            if (GameObject* b = h.Find(name)) return b->activeInHierarchy();
        return false;
    };
    ASSERT_TRUE(h.StepUntil([&] { return gm->isRoundDone || claimShown(); }, 60));
    if (!gm->isRoundDone) {
        ASSERT_TRUE(h.Tap("weaponClaimButton") || h.Tap("weaponNoThanksButton"));
    }
    ASSERT_TRUE(h.StepUntil([gm] { return gm->winPanel->presentationDone; }, 20));
    EXPECT_TRUE(gm->isWin);
    EXPECT_EQ(eol->_playerStickman->gemsCollected, gm->gemsReward);
    EXPECT_EQ(gm->winPanel->result.gemsEarned, gm->gemsReward);
    EXPECT_TRUE(gm->winPanel->gemsEarnedText->gameObject()->activeSelf());
    EXPECT_EQ(gm->winPanel->gemsEarnedText->text, "+ <sprite=0>" + std::to_string(gm->gemsReward));
    EXPECT_GE(gm->diamondManager->GetTotalCurrencyOwned(), gemsBefore + gm->gemsReward);
}
