// The revive offer through the real game: the bonus table, the video and
// owned paths, the decline without fill, and a revived run that ends once.
#include <gtest/gtest.h>

#include <string>

#include "hole/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SaveFile.h"
#include "services/ABTest.h"
#include "session/GameManager.h"
#include "session/LevelRevive.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
nlohmann::json Int(int v) {
    return {{"int", v}};
}
nlohmann::json Returning(int level, int revives = 0) {
    return {{"level", Int(level)},         {"Level0", Int(1)},
            {"IsFirstLaunch", Int(0)},     {"GameSessions", Int(10)},
            {"Onboarding", Int(3)},        {"RevivesOwned", Int(revives)},
            {"OnboardingPowerup", Int(1)}, {"CurrentBossLevel", Int(level)},
            {"BossLevelActive", Int(0)},   {"PowerupComboAttempts", Int(0)}};
}
// Finish sequences that went on to the finale: each counts the failed streak once.
int Ends(const GameHarness& h) {
    return h.Save().GetInt("PowerupComboAttempts").value_or(0);
}
// Boots, starts the run and lets it run out within a second or two.
GameManager* StartShortRun(GameHarness& h, const nlohmann::json& save, bool waitForVideo) {
    h.PresetSave(save);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    GameManager* gm = GameManager::gm;
    if (waitForVideo && !h.StepUntil([gm] { return gm->CheckForRvOrHighValueAdAvailable(); }, 30)) return nullptr;
    h.TapScreen(0.5f, 0.7f);
    if (!h.StepUntil([gm] { return gm->run.started; }, 2)) return nullptr;
    h.Step(2);
    gm->time = 1;
    return gm;
}
bool OfferReady(GameHarness& h) {
    return h.StepUntil([&h] { return h.IsShown("reviveButton") && !h.IsShown("reviveBlocker"); }, 5);
}
}  // namespace

TEST(Revive, BonusFollowsProgressMeasuredAgainstTheFirstStar) {
    ABTest tuning;  // the built-in steps 15, 10, 8, 5
    ABTest* before = ABTest::instance;
    ABTest::instance = &tuning;
    struct Case {
        float power;
        int required;
        bool stars;
        float firstStar;
        float seconds;
    };
    for (const Case& c : {Case{20, 100, false, 0, 15}, Case{50, 100, false, 0, 10}, Case{60, 100, false, 0, 8},
                          Case{90, 100, false, 0, 5}, Case{26, 100, false, 0, 10},
                          // Stars: 9 % of the target is 30 % of the way to a 30 % first star.
                          Case{9, 100, true, 30, 10}, Case{27, 100, true, 30, 5}, Case{5, 100, true, 30, 15},
                          // No target, or a first star of 0: finite, never a division by zero.
                          Case{10, 0, false, 0, 5}, Case{10, 0, true, 30, 5}, Case{20, 100, true, 0, 15}}) {
        float p = LevelRevive::Progress(c.power, c.required, c.stars, c.firstStar);
        EXPECT_TRUE(std::isfinite(p));
        EXPECT_EQ(LevelRevive::BonusSeconds(p), c.seconds) << c.power << "/" << c.required << " stars " << c.stars;
    }
    ABTest::instance = before;
}

TEST(Revive, AVideoReviveResumesTheRunWithTheBonusAndTheRunEndsOnce) {
    GameHarness h;
    GameManager* gm = StartShortRun(h, Returning(2), true);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(OfferReady(h));
    EXPECT_EQ(h.Text("reviveValueText"), "+15s");  // nothing swallowed yet
    EXPECT_FALSE(h.IsShown("revivesOwnedObject"));
    EXPECT_EQ(Ends(h), 0);
    ASSERT_TRUE(h.Tap("reviveButton"));
    ASSERT_TRUE(h.StepUntilEvent("Booster:Revive_Level:3_Attempt:", 40));
    ASSERT_TRUE(h.StepUntil([&h] { return !h.IsShown("revivePanel"); }, 2));
    h.Step(2);
    EXPECT_FALSE(gm->run.gameOver);
    EXPECT_TRUE(gm->run.isReviveGranted);
    EXPECT_NEAR(gm->time, 14, 1.01);
    EXPECT_TRUE(h.IsShown("floatingJoystick"));
    EXPECT_TRUE(h.IsShown("timerTransform"));
    EXPECT_EQ(gm->run.percentBeforeRevive, 0);
    // The second time out offers nothing and ends the run, once.
    ASSERT_TRUE(h.StepUntil([&] { return Ends(h) > 0; }, 60));
    h.StepSeconds(3);
    EXPECT_EQ(Ends(h), 1);
    EXPECT_TRUE(gm->fightGround && gm->fightGround->activeInHierarchy()) << "the finale began";
}

TEST(Revive, AnOwnedReviveIsSpentWithoutAVideoAndTooFewGemsDoNothing) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    GameManager* gm = StartShortRun(h, Returning(2, 1), false);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(OfferReady(h));
    EXPECT_TRUE(h.IsShown("revivesOwnedObject"));
    EXPECT_EQ(h.Text("revivesOwnedText"), "x1");
    EXPECT_FALSE(h.IsShown("revivesRVLoading"));
    ASSERT_TRUE(h.Tap("reviveButtonGems"));  // no gems
    h.Step(3);
    EXPECT_TRUE(gm->run.isReviveActive);
    EXPECT_FALSE(gm->run.isReviveGranted);
    ASSERT_TRUE(h.Tap("reviveButton"));
    ASSERT_TRUE(h.StepUntil([gm] { return !gm->run.gameOver; }, 2));
    EXPECT_EQ(h.Save().GetInt("RevivesOwned").value_or(-1), 0);
    EXPECT_EQ(LevelRevive::RevivesOwned(), 0);
}

TEST(Revive, WithoutFillOrOwnedRevivesTheOfferPaysNothingAndTheLevelEnds) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    GameManager* gm = StartShortRun(h, Returning(2), false);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(OfferReady(h));
    EXPECT_TRUE(h.IsShown("revivesRVLoading"));
    ASSERT_TRUE(h.Tap("reviveButton"));  // asks for a video there is none of
    ASSERT_TRUE(h.StepUntil([&] { return Ends(h) > 0; }, 40));
    EXPECT_FALSE(gm->run.isReviveGranted);
    EXPECT_FALSE(gm->run.isReviveActive);
    EXPECT_EQ(h.FindEvent("Booster:Revive_"), nullptr);
    EXPECT_EQ(Ends(h), 1);
}

TEST(Revive, NoOfferWhenTheTargetWasReached) {
    HarnessOptions o;
    o.adsFill = false;
    GameHarness h(o);
    GameManager* gm = StartShortRun(h, Returning(2), false);
    ASSERT_NE(gm, nullptr);
    gm->pc->totalPower = static_cast<float>(gm->run.powerRequiredForThisLevel) + 1;
    ASSERT_TRUE(h.StepUntil([gm] { return gm->run.gameOver; }, 3));
    h.StepSeconds(2);
    EXPECT_FALSE(h.IsShown("revivePanel"));
    EXPECT_FALSE(gm->run.isReviveActive);
}
