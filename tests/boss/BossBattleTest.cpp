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
    EXPECT_TRUE(GameManager::gm->isBossLevel);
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
    ASSERT_TRUE(h.StepUntil([&] { return b->_hasBossDied; }, 30));
    EXPECT_FALSE(anim->enabled());  // the ragdoll has the bones now
    EXPECT_TRUE(b->shouldPlayerWin);
    EXPECT_FALSE(b->canUpdateDamage);
    ASSERT_FALSE(b->_bossRbs.empty());
    Ref<Rigidbody> hips = b->_bossRbs[0];
    // The tutorial unlocks the first weapon of the panel's table.
    ASSERT_TRUE(h.StepUntil([&] { return b->_weaponUnlockedPanel->activeSelf(); }, 10));
    EXPECT_EQ(b->_weaponNameText->text, "SHOTGUN");
    EXPECT_TRUE(b->_unlockDataPerLevel.at(0).model->activeSelf());
    EXPECT_FALSE(b->_unlockDataPerLevel.at(1).model->activeSelf());
    ASSERT_TRUE(h.StepUntil([&] { return GameManager::gm->isRoundDone; }, 10));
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
    h.PresetSave({{"level", {{"int", 2}}}, {"Level0", {{"int", 1}}}, {"CurrentBossLevel", {{"int", 2}}},
                   {"BossLevelActive", {{"int", 1}}}, {"LevelAttempts", {{"int", 3}}}});
    ASSERT_TRUE(h.BootToStartScreen());
    Ref<GameManager> gm = GameManager::gm;
    ASSERT_TRUE(gm->isBossLevel);
    h.TapScreen(0.5f, 0.4f);
    ASSERT_TRUE(h.StepUntil([&] { return gm->gameOver; }, 60));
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
    ASSERT_TRUE(h.StepUntil([&] { return gm->isRoundDone; }, 10));
    EXPECT_FALSE(gm->isWin);
    EXPECT_FLOAT_EQ(eol->_playerStickman->multiplierValue, b->_multiplier);
    ASSERT_TRUE(h.StepUntil([&] { return gm->winPanel && gm->winPanel->shown; }, 10));
    EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_LEVELATTEMPTS, -1), 4);  // the loss counted an attempt
    // The result screen's way out: its no-thanks button, once it shows.
    ASSERT_TRUE(h.StepUntil([&] { return h.Find("noThanksButton") && h.Find("noThanksButton")->activeInHierarchy(); }, 15));
    ASSERT_TRUE(h.Tap("noThanksButton"));
    ASSERT_TRUE(h.StepUntil([&] { return !gm && GameManager::gm && GameManager::gm->canStartGameplay; }, 15));
    EXPECT_EQ(GameManager::gm->levelManager->level, 2);  // the same level again
    EXPECT_EQ(GameManager::gm->LevelAttempts(), 4);
}

// Level 1 offers the boss for a video: declined (no fill) it marches,
// watched it fights; relaunching into the same level keeps the answer.
TEST(BossBattle, TheBossOfferDecidesTheFinaleAndARetryKeepsTheAnswer) {
    for (bool fill : {false, true}) {
        HarnessOptions o;
        o.bot = true;
        o.adsFill = fill;
        GameHarness h(o);
        h.PresetSave({{"level", {{"int", 1}}}, {"Level0", {{"int", 1}}}});
        ASSERT_TRUE(h.BootToStartScreen());
        GameManager* gm = GameManager::gm;
        EXPECT_TRUE(gm->bossOffer.bossLevelClaimPanel->activeSelf()) << fill;
        ASSERT_TRUE(h.StepUntil([&] { return !gm->bossOffer.bossLevelClaimPanel->activeSelf(); }, 10)) << fill;
        EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_BOSSLEVELACTIVE, -1), fill ? 1 : 0);
        EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_CURRENTBOSSLEVEL, -1), 1);

        // Quit mid-run: the next launch is a retry of level 1.
        h.StepSeconds(3);
        h.Relaunch();
        ASSERT_TRUE(h.StepUntil([] { return GameManager::gm && GameManager::gm->canStartGameplay; }, 5));
        gm = GameManager::gm;
        ASSERT_EQ(gm->levelManager->level, 1);
        h.Step(2);
        EXPECT_FALSE(gm->bossOffer.bossLevelClaimPanel->activeSelf()) << fill;
        ASSERT_TRUE(h.StepUntil([&] { return gm->isRoundDone; }, 90)) << fill;
        EXPECT_EQ(gm->isBossLevel, fill);
        EXPECT_EQ(Battle()->_hasFightStarted, fill) << "the boss fights only after the video";
        EXPECT_EQ(gm->eolManager->marchStarted(), !fill) << "a declined offer ends in the march";
    }
}
