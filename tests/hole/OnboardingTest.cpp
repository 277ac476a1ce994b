// The upgrade onboarding and the forced upgrade: the rule over its tuning,
// the cheapest track, and the free steps through the real game.
#include <gtest/gtest.h>

#include <string>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "hole/OnboardingManager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SaveFile.h"
#include "rewards/DailyRewardsHandler.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
nlohmann::json Int(int v) {
    return {{"int", v}};
}
}  // namespace

TEST(Onboarding, ForcedUpgradeRuleOverItsTuning) {
    using In = OnboardingManager::ForcedUpgradeInputs;
    struct Case {
        const char* what;
        int frequency, type, maxTimes, maxLevels, sessions, forcedCount, levelIndex;
        bool inProgress, hasCheapest;
        float cost;
        int64_t coins;
        bool shown;
    };
    const Case cases[] = {
        {"due, affordable", 1, 1, 2, 4, 1, 0, 1, false, true, 50, 100, true},
        {"too few sessions", 3, 1, 2, 4, 2, 0, 1, false, true, 50, 100, false},
        {"exactly the frequency", 3, 1, 2, 4, 3, 0, 1, false, true, 50, 100, true},
        {"type 1 at its max times", 1, 1, 2, 4, 5, 2, 1, false, true, 50, 100, false},
        {"type 1 at max but this session's prompt goes on", 1, 1, 2, 4, 5, 2, 1, true, true, 50, 100, true},
        {"type 2 within the levels", 1, 2, 0, 4, 1, 9, 4, false, true, 50, 100, true},
        {"type 2 past the levels", 1, 2, 9, 4, 1, 0, 5, false, true, 50, 100, false},
        {"other type: sessions and coins only", 1, 0, 0, 0, 1, 99, 99, false, true, 50, 100, true},
        {"every track at its maximum", 1, 0, 2, 4, 1, 0, 1, false, false, 0, 100, false},
        {"too dear", 1, 1, 2, 4, 1, 0, 1, false, true, 101, 100, false},
        {"exactly affordable", 1, 1, 2, 4, 1, 0, 1, false, true, 100, 100, true},
    };
    for (const Case& c : cases) {
        In in;
        in.frequency = c.frequency;
        in.type = c.type;
        in.maxTimes = c.maxTimes;
        in.maxLevels = c.maxLevels;
        in.sessionsWithoutUpgrade = c.sessions;
        in.forcedCount = c.forcedCount;
        in.levelIndex = c.levelIndex;
        in.inProgress = c.inProgress;
        in.hasCheapest = c.hasCheapest;
        in.cheapestCost = c.cost;
        in.coins = c.coins;
        EXPECT_EQ(OnboardingManager::ShouldForceUpgrade(in), c.shown) << c.what;
    }
}

TEST(Onboarding, CheapestTrackIsNeverOneAtItsMaximum) {
    struct Case {
        std::vector<std::pair<float, bool>> tracks;
        int cheapest;
    };
    const Case cases[] = {
        {{{10, false}, {8, false}, {5, true}}, 1},  // the cheap last track is maxed: the next cheapest
        {{{5, true}, {10, false}, {20, false}}, 1}, {{{10, false}, {5, false}, {5, false}}, 1},  // ties keep the first
        {{{1, true}, {2, true}, {3, true}}, -1},    {{}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(OnboardingManager::CheapestIndex(c.tracks), c.cheapest);
}

// After the tutorial the first level walks through one free level of each
// track; each step is recorded as it completes, and the level after shows
// the full start screen.
TEST(Onboarding, FreeStepsOfEveryTrackThenTheFullStartScreen) {
    GameHarness h;
    h.PresetSave({{"level", Int(1)},
                  {"Level0", Int(1)},
                  {"TutorialLevelComplete", {{"bool", true}}},
                  {"CurrentBossLevel", Int(1)},
                  {"BossLevelActive", Int(0)}});
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    GameManager* gm = GameManager::gm;
    const char* steps[][2] = {{"sizeUpgrade", "Size"}, {"timerUpgrade", "Time"}, {"powerUpgrade", "Power"}};
    int done = 0;
    for (auto& s : steps) {
        ASSERT_TRUE(h.IsShown("onboardingOverlayPanel")) << s[1];
        ASSERT_TRUE(h.IsShown("onboardingOverlayPanelHand"));
        EXPECT_EQ(gm->onboardingManager->PointedButton(), s[0]);
        EXPECT_NE(h.FindEvent(std::string("Tutorial:") + s[1] + ":Started"), nullptr);
        // A touch beside the cards does not start the run.
        h.TapScreen(0.5f, 0.3f);
        h.Step(3);
        EXPECT_FALSE(gm->run.started);
        const int64_t coins = gm->coinManager->GetTotalCurrencyOwned();
        ASSERT_TRUE(h.Tap(s[0]));
        h.Step(3);
        EXPECT_EQ(gm->coinManager->GetTotalCurrencyOwned(), coins) << "the onboarding step is free";
        EXPECT_EQ(h.Save().GetInt("Onboarding").value_or(0), ++done);
        EXPECT_NE(h.FindEvent(std::string("Tutorial:") + s[1] + ":Completed"), nullptr);
    }
    // Each step starts and completes once, although every purchase checks again.
    for (auto& s : steps)
        for (const char* phase : {":Started", ":Completed"}) {
            const std::string name = std::string("Tutorial:") + s[1] + phase;
            int n = 0;
            for (const AnalyticsEvent& e : h.Events()) n += e.name == name;
            EXPECT_EQ(n, 1) << name;
        }
    EXPECT_FALSE(h.IsShown("onboardingOverlayPanel"));
    EXPECT_TRUE(gm->onboardingManager->IsOnboardingDone());
    EXPECT_EQ(gm->sizeUpgrade->GetLevel(), 2);
    EXPECT_EQ(gm->timerUpgrade->GetLevel(), 2);
    EXPECT_EQ(gm->powerUpgrade->GetLevel(), 2);

    // The next load shows the meta offers of a returning player.
    gm->RestartGame();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen() && GameManager::gm->loadCount() == 2; }, 10));
    GameManager::gm->RestartGame();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen() && GameManager::gm->loadCount() == 3; }, 10));
    ASSERT_NE(GameManager::gm->dailyRewardHandler.get(), nullptr);
    EXPECT_TRUE(GameManager::gm->dailyRewardHandler->initialised) << "the daily rewards start";
    EXPECT_FALSE(h.IsShown("onboardingOverlayPanel"));
}

// With the onboarding done and coins enough, the sessions without an upgrade
// bring the highlighted cheapest track; one count per session at most.
TEST(Onboarding, ForcedUpgradeComesOnTheTunedSessionAndCountsOncePerSession) {
    HarnessOptions o;
    o.tuning = {{"I_FORCED_UPGRADE_FREQUENCY", 2}, {"I_FORCED_UPGRADE_TYPE", 1}, {"I_FORCED_UPGRADE_MAX_TIMES", 1}};
    GameHarness h(o);
    nlohmann::json save = {{"level", Int(3)},
                           {"Level0", Int(1)},
                           {"IsFirstLaunch", Int(0)},
                           {"GameSessions", Int(10)},
                           {"Onboarding", Int(3)},
                           {"OnboardingPowerup", Int(1)},
                           {"SessionsWithoutUpgrade", Int(1)},
                           {"CoinsOwned", {{"string", "100000"}}}};
    h.PresetSave(save);
    h.Boot();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    GameManager* gm = GameManager::gm;
    EXPECT_FALSE(h.IsShown("onboardingOverlayPanel")) << "one session without an upgrade is not yet two";
    EXPECT_EQ(h.Save().GetInt("UpgradeForcedCount").value_or(0), 0);
    // Play without upgrading: the second session without one.
    h.TapScreen(0.5f, 0.7f);
    ASSERT_TRUE(h.StepUntil([gm] { return gm->run.started; }, 2));
    EXPECT_EQ(h.Save().GetInt("SessionsWithoutUpgrade").value_or(0), 2);
    gm->RestartGame();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen() && GameManager::gm->loadCount() == 12; }, 10));
    gm = GameManager::gm;
    ASSERT_TRUE(h.IsShown("onboardingOverlayPanel"));
    EXPECT_EQ(h.Save().GetInt("UpgradeForcedCount").value_or(0), 1);
    const std::string pointed = gm->onboardingManager->PointedButton();
    ASSERT_FALSE(pointed.empty());
    // Buying it costs coins; the prompt goes on while another is affordable, without counting again.
    const int64_t coins = gm->coinManager->GetTotalCurrencyOwned();
    ASSERT_TRUE(h.Tap(pointed));
    h.Step(3);
    EXPECT_LT(gm->coinManager->GetTotalCurrencyOwned(), coins);
    EXPECT_EQ(h.Save().GetInt("UpgradeForcedCount").value_or(0), 1);
    EXPECT_TRUE(h.IsShown("onboardingOverlayPanel"));
    // It only pushes: a touch beside the cards starts the run and the prompt goes.
    h.TapScreen(0.5f, 0.3f);
    ASSERT_TRUE(h.StepUntil([gm] { return gm->run.started; }, 2));
    EXPECT_FALSE(h.IsShown("onboardingOverlayPanel"));
}

// A fresh install played by the bot, nothing preset: past the tutorial and
// the onboarding the daily rewards start and the trial-skin pickup appears
// in a level, as a new player meets them.
TEST(Onboarding, AFreshInstallPlayedByTheBotMeetsTheDailyRewardsAndTheTrialSkin) {
    HarnessOptions o;
    o.bot = true;
    GameHarness h(o);
    h.Boot();
    bool dailyStarted = false;
    int pickupLevel = -1;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            GameManager* g = GameManager::gm;
            if (!g) return false;
            if (DailyRewardsHandler* d = g->dailyRewardHandler.get()) dailyStarted |= d->initialised;
            GameObject* pickup = g->trialSkin.get();
            if (!pickup || !pickup->activeInHierarchy()) return false;
            pickupLevel = h.Save().GetInt("level").value_or(-1);
            return true;
        },
        1200))
        << "no trial-skin pickup in twenty minutes of play";
    EXPECT_TRUE(dailyStarted);
    EXPECT_EQ(h.Save().GetInt("Onboarding").value_or(0), 3);
    EXPECT_GT(pickupLevel, 0);
}
