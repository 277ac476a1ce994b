// The boss finale through the real game, headless.
#include <gtest/gtest.h>

#include "boss/BossBattle.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "platform/storage/SaveFile.h"
#include "rewards/WinPanel.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
int Count(GameHarness& h, const std::string& prefix) {
    int n = 0;
    for (const auto& e : h.Events())
        if (e.name.rfind(prefix, 0) == 0) ++n;
    return n;
}
BossBattle* Battle() { return GameManager::gm ? GameManager::gm->bossBattleManager.get() : nullptr; }
}  // namespace

TEST(BossBattle, TutorialEndsWithTheGiantDefeatedAndSwallowed) {
    HarnessOptions o;
    o.bot = true;
    GameHarness h(o);
    h.Boot();
    ASSERT_TRUE(h.StepUntilEvent("FTUE:AfterPlayableTutorial", 120));
    Ref<BossBattle> b = Battle();
    ASSERT_TRUE(b);
    // The giant lands, waits idle for the first press, then walks.
    ASSERT_TRUE(h.StepUntil([&] { return b->_canInteract || b->_hasFightStarted; }, 30));
    Ref<Animator> anim = b->_bossAnimator;
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_TRUE(anim->GetBool("Idle"));
    ASSERT_TRUE(h.StepUntil([&] { return b->_hasFightStarted; }, 10));
    h.Step(2);
    EXPECT_TRUE(anim->CurrentState() == "Walk" || anim->CurrentState() == "Hit") << anim->CurrentState();
    EXPECT_FALSE(anim->GetBool("Idle"));
    EXPECT_TRUE(h.StepUntil([&] { return h.IsShown("_bossFightHeader"); }, 5)) << "the tutorial ends in the boss fight";
    ASSERT_TRUE(h.StepUntil([&] { return b->_hasBossDied; }, 30));
    EXPECT_FALSE(anim->enabled());  // the ragdoll has the bones now
    EXPECT_TRUE(b->shouldPlayerWin);
    EXPECT_FALSE(b->canUpdateDamage);
    ASSERT_FALSE(b->_bossRbs.empty());
    Ref<Rigidbody> hips = b->_bossRbs[0];
    // The tutorial unlocks the first weapon of the panel's table.
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("_weaponUnlockedPanel"); }, 10));
    EXPECT_EQ(h.Text("_weaponNameText"), "SHOTGUN");
    EXPECT_TRUE(h.IsShown("unlockModel_ShotgunShell"));
    EXPECT_FALSE(h.IsShown("unlockModel_Shuriken"));
    ASSERT_TRUE(h.StepUntilEvent("Level:1_Attempt:", 10));
    // The fall is real physics: the bodies left the floor and sank into the opening.
    ASSERT_TRUE(hips);
    EXPECT_FALSE(hips->isKinematic());
    EXPECT_LT(hips->position().y, 0.0f);
    EXPECT_EQ(b->endScreensShown, 1);
    h.StepSeconds(3);
    EXPECT_EQ(Count(h, "Level:1_Attempt:"), 1);  // the result opened once
}

TEST(BossBattle, TooLittlePowerLosesToTheKickAndTheLevelIsRetried) {
    HarnessOptions o;
    GameHarness h(o);
    // A boss level the player already paid for; nobody moves the hole.
    h.PresetSave({{"level", {{"int", 2}}},
                  {"Level0", {{"int", 1}}},
                  {"Onboarding", {{"int", 3}}},
                  {"CurrentBossLevel", {{"int", 2}}},
                  {"BossLevelActive", {{"int", 1}}},
                  {"LevelAttempts", {{"int", 3}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    Ref<GameManager> gm = GameManager::gm;
    EXPECT_FALSE(h.IsShown("bossLevelClaimPanel")) << "a paid boss level offers nothing";
    h.TapScreen(0.5f, 0.4f);
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("_bossFightHeader"); }, 60)) << "time up: the fight";
    Ref<BossBattle> b = Battle();
    ASSERT_TRUE(b);
    ASSERT_TRUE(h.StepUntil([&] { return b->_hasFightEnded; }, 15));
    EXPECT_FALSE(b->shouldPlayerWin);
    EXPECT_FALSE(b->_hasBossDied);
    // The march's manager forecast the fight and stays out of sight.
    EolManager* eol = gm->eolManager.get();
    ASSERT_NE(eol, nullptr);
    EXPECT_FALSE(eol->gameObject()->activeSelf());
    EXPECT_EQ(eol->_playerStickman->shouldPlayerWin, b->shouldPlayerWin);
    float expected = 1;
    for (int i = 0; i < eol->targetMultValue; ++i) expected += 0.1f;
    EXPECT_FLOAT_EQ(b->_multiplier, expected);
    EXPECT_GE(b->BarValue(), b->BarMaximum() / 100.0f);  // never an empty bar on a loss
    Ref<Animator> anim = b->_bossAnimator;
    ASSERT_TRUE(anim);
    EXPECT_TRUE(h.StepUntil([&] { return anim->CurrentState() == "Kick"; }, 5));
    ASSERT_TRUE(h.StepUntilEvent("Level:3_Attempt:3", 10));
    EXPECT_FLOAT_EQ(eol->_playerStickman->multiplierValue, b->_multiplier);
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("resultBackground"); }, 10));
    EXPECT_TRUE(h.HasEventOfType("level_failed"));
    EXPECT_FALSE(h.HasEventOfType("level_completed"));
    EXPECT_EQ(h.Save().GetInt("LevelAttempts"), 4);  // the loss counted an attempt
    // The result screen's way out: its no-thanks button, once it shows.
    ASSERT_TRUE(h.StepUntil([&] { return h.IsShown("noThanksButton"); }, 15));
    ASSERT_TRUE(h.Tap("noThanksButton"));
    ASSERT_TRUE(h.StepUntil([&] { return !gm && h.AtStartScreen(); }, 15));
    EXPECT_EQ(h.Save().GetInt("level"), 2);  // the same level again
    EXPECT_EQ(h.Text("levelLabel"), "LEVEL 3");
    EXPECT_EQ(h.Save().GetInt("LevelAttempts"), 4);
}

// Level 1 offers the boss for a video: declined (no fill) it marches,
// watched it fights; relaunching into the same level keeps the answer.
TEST(BossBattle, TheBossOfferDecidesTheFinaleAndARetryKeepsTheAnswer) {
    for (bool fill : {false, true}) {
        HarnessOptions o;
        o.bot = true;
        o.adsFill = fill;
        GameHarness h(o);
        h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
        ASSERT_TRUE(h.BootToStartScreen());
        EXPECT_TRUE(h.IsShown("bossLevelClaimPanel")) << fill;
        ASSERT_TRUE(h.StepUntil([&] { return !h.IsShown("bossLevelClaimPanel"); }, 10)) << fill;
        EXPECT_EQ(h.Save().GetInt("BossLevelActive"), fill ? 1 : 0);
        EXPECT_EQ(h.Save().GetInt("CurrentBossLevel"), 1);

        // Quit mid-run: the next launch is a retry of level 1.
        h.StepSeconds(3);
        h.Relaunch();
        ASSERT_TRUE(h.StepUntil([&] { return h.AtStartScreen(); }, 5));
        ASSERT_EQ(h.Text("levelLabel"), "LEVEL 2");
        h.Step(2);
        EXPECT_FALSE(h.IsShown("bossLevelClaimPanel")) << fill;
        bool fought = false;
        ASSERT_TRUE(h.StepUntil(
            [&] {
                fought = fought || h.IsShown("_bossFightHeader");
                return h.FindEvent("Level:2_Attempt:") != nullptr;
            },
            90))
            << fill;
        EXPECT_EQ(fought, fill) << "the boss fights only after the video";
        EXPECT_EQ(h.FindEvent("Runner_Levels:") != nullptr, !fill) << "a declined offer ends in the march";
    }
}
