// The level's offers through the real game: the trial skin and its keep-it
// popup, the treasure key, the home-screen gem video and the two banners.
#include <gtest/gtest.h>

#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "hole/PlayerController.h"
#include "hole/SuckableItem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/RectTransform.h"
#include "rewards/WinPanel.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/LevelOffers.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
nlohmann::json Int(int v) { return {{"int", v}}; }
// A returning player at `level`: past the tutorial and the first launch, the
// onboarding done, and (with `shop`) enough plays for the skin shop to show.
nlohmann::json Returning(int level, bool shop = true) {
    return {{"level", Int(level)},           {"Level0", Int(1)},    {"IsFirstLaunch", Int(0)},
            {"GameSessions", Int(10)},       {"Onboarding", Int(3)}, {"UnlockPlays", Int(shop ? 3 : 0)}};
}
bool Started() {
    return GameManager::gm && GameManager::gm->run.canStartGameplay;
}
// A pickup of the level is out in the world.
bool InWorld(GameHarness& h, const char* name) {
    return h.Find(name) != nullptr;
}

// Boots on `save` and waits until the start screen is settled.
GameManager* BootAt(GameHarness& h, const nlohmann::json& save) {
    h.PresetSave(save);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    h.Step(2);  // the pickup waits for the start screen's closing steps
    return GameManager::gm;
}

// The hole swallows a level pickup: its body sinks below the ground and
// leaves the hole's trigger, as in play.
void Swallow(GameManager& gm, const Ref<GameObject>& pickup) {
    ASSERT_TRUE(pickup);
    SuckableItem* item = pickup->GetComponent<SuckableItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->Colliders.empty());
    item->body->transform().SetLocalPosition(
        {item->body->transform().localPosition().x, -0.1f, item->body->transform().localPosition().z});
    gm.pc->OnTriggerExit(*item->Colliders[0]);
}

// Reloads the level as RestartGame does after a win or a loss.
GameManager* Restart(GameHarness& h, bool win) {
    GameManager* gm = GameManager::gm;
    int loads = gm->loadCount();
    gm->run.isWin = win;
    gm->RestartGame();
    if (!h.StepUntil([loads] { return Started() && GameManager::gm->loadCount() == loads + 1; }, 10)) return nullptr;
    h.Step(2);
    return GameManager::gm;
}
}  // namespace

TEST(Offers, TrialSkinPickupFollowsTheFrequencyAndTheShop) {
    struct Case {
        int frequency;
        int level;
        bool shop;
        bool shown;
    };
    const Case cases[] = {
        {3, 3, true, true},  {3, 4, true, false}, {3, 6, true, true},  {3, 7, true, false}, {3, 9, true, true},
        {-1, 4, true, true}, {-1, 7, true, true}, {0, 5, true, true},  {-1, 4, false, false},
    };
    for (const Case& c : cases) {
        HarnessOptions o;
        o.tuning = {{"I_TRIAL_SKIN_FREQUENCY", c.frequency}};
        GameHarness h(o);
        GameManager* gm = BootAt(h, Returning(c.level, c.shop));
        ASSERT_NE(gm, nullptr) << c.level;
        ASSERT_TRUE(gm->trialSkin) << "every level scene holds the pickup";
        EXPECT_EQ(InWorld(h, "SkinTrialPickup(Clone)"), c.shown)
            << "frequency " << c.frequency << ", level " << c.level;
        EXPECT_EQ(h.IsShown("holeSkinShop"), c.shop);
    }
}

TEST(Offers, TrialSkinTakenOnALostLevelIsNotOfferedAgainUntilItIsWon) {
    GameHarness h;
    GameManager* gm = BootAt(h, Returning(4));
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(InWorld(h, "SkinTrialPickup(Clone)"));
    Swallow(*gm, gm->trialSkin);
    EXPECT_TRUE(gm->run.isHoleSkinTrialActive);
    EXPECT_EQ(h.Save().GetInt(GameManager::KEY_TRIALSKINLEVEL), 1);
    h.Step(3);  // the hole keeps scanning: nothing of the pickup may linger in its registry
    EXPECT_FALSE(gm->trialSkin) << "the whole pickup is gone";

    gm = Restart(h, false);
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(InWorld(h, "SkinTrialPickup(Clone)"));
    EXPECT_FALSE(gm->run.isHoleSkinTrialActive);  // the trial lasted one run

    gm = Restart(h, true);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(h.Save().GetInt(GameManager::KEY_TRIALSKINLEVEL), -1);
    EXPECT_TRUE(InWorld(h, "SkinTrialPickup(Clone)"));
}

TEST(Offers, TrialSkinOnceOffCountsEveryAttempt) {
    HarnessOptions o;
    o.tuning = {{"B_TRIAL_SKIN_ONCE_PER_LEVEL", false}};
    GameHarness h(o);
    nlohmann::json save = Returning(4);
    save[GameManager::KEY_TRIALSKINLEVEL] = Int(1);
    GameManager* gm = BootAt(h, save);
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(InWorld(h, "SkinTrialPickup(Clone)"));
}

// The result of a run with a trial skin waits behind the keep-it popup and
// opens exactly once, whichever answer the player gives.
TEST(Offers, KeepTheSkinPopupHoldsTheResultUntilAnswered) {
    for (bool claim : {true, false}) {
        GameHarness h;
        GameManager* gm = BootAt(h, Returning(4));
        ASSERT_NE(gm, nullptr);
        ShopManager* shop = gm->shopManager.get();
        ASSERT_NE(shop, nullptr);
        const int trial = shop->trialSkinIndex;
        ASSERT_GE(trial, 0);
        const std::string uid = shop->shopItems[static_cast<size_t>(trial)].data.UID;
        Swallow(*gm, gm->trialSkin);
        gm->ShowEndScreen(false, 0, 1.0f);

        ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("trialHoleSkinClaimPanel"); }, 2)) << claim;
        WinPanel* result = gm->winPanel.get();
        EXPECT_FALSE(h.IsShown("resultBackground"));
        EXPECT_EQ(gm->offers->heldResult.levelNumber, 5);  // the number the HUD showed
        EXPECT_FALSE(gm->offers->heldResult.isWin);
        bool suggested = false;
        for (const AnalyticsEvent& e : h.Events())
            suggested |= e.type == "rv_suggested" && e.fields.value("placement", "") == "MysteryBox";
        EXPECT_TRUE(suggested);
        h.StepSeconds(1.2);
        EXPECT_FALSE(h.IsShown("trialHoleSkinNoThanksButton")) << "the decline waits noThanksDelay";
        h.StepSeconds(0.5);
        EXPECT_TRUE(h.IsShown("trialHoleSkinNoThanksButton"));

        ASSERT_TRUE(h.Tap(claim ? "trialHoleSkinClaimButton" : "trialHoleSkinNoThanksButton"));
        ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("resultBackground"); }, 60)) << claim;
        EXPECT_FALSE(h.IsShown("trialHoleSkinClaimPanel"));
        EXPECT_FALSE(gm->run.isHoleSkinTrialActive);
        EXPECT_EQ(result->result.levelNumber, 5);
        EXPECT_FALSE(result->result.isWin);
        EXPECT_EQ(shop->IsSkinUnlocked(trial), claim);
        EXPECT_EQ(h.Save().GetInt(ShopManager::KEY_ACTIVEITEM).value_or(0) == trial, claim);

        // A late second answer does not open the result again.
        result->shown = false;
        gm->TrialSkinNoThanksClicked();
        h.StepSeconds(0.5);
        EXPECT_FALSE(result->shown);

        if (claim) {
            // Kept for good: a relaunch still owns it.
            h.Relaunch();
            ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
            ShopManager* again = GameManager::gm->shopManager.get();
            bool owned = false;
            for (const ShopItem& item : again->shopItems) owned |= item.data.UID == uid && item.data.isUnlocked;
            EXPECT_TRUE(owned) << uid;
            EXPECT_NE(again->trialSkinIndex, trial);  // no longer a trial candidate
        }
    }
}

TEST(Offers, TreasureKeyShowsOnItsLevelsUnlessTheChestIsFull) {
    struct Case {
        int frequency;
        int level;
        int keys;
        int keyLevel;
        bool button, key, badge;
    };
    const Case cases[] = {
        {2, 2, 3, -1, true, false, true},   // all keys held: the chest's badge instead
        {2, 2, 1, -1, true, true, false},   // a key to find
        {2, 2, 1, 1, true, false, false},   // this level's key already found
        {2, 5, 1, -1, true, false, false},  // not a key level
        {-1, 5, 0, -1, true, true, false},  // every level
        {0, 2, 0, -1, false, false, false}, // the chest is off
    };
    for (const Case& c : cases) {
        HarnessOptions o;
        o.tuning = {{"I_TREASURE_CHEST_KEY_FREQUENCY", c.frequency}};
        GameHarness h(o);
        nlohmann::json save = Returning(c.level);
        save["RewardChestCollectedKey"] = Int(c.keys);
        save[GameManager::KEY_CHESTKEYLEVEL] = Int(c.keyLevel);
        GameManager* gm = BootAt(h, save);
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(gm->treasureKey);
        const std::string what = "frequency " + std::to_string(c.frequency) + ", level " + std::to_string(c.level) +
                                 ", keys " + std::to_string(c.keys);
        EXPECT_EQ(h.IsShown("chestRewardButton"), c.button) << what;
        EXPECT_EQ(InWorld(h, "KeyPickup(Clone)"), c.key) << what;
        EXPECT_EQ(h.IsShown("chestRewardButtonNewTag"), c.badge) << what;
    }
}

TEST(Offers, SwallowedKeyGoesToTheChestOncePerAttempt) {
    HarnessOptions o;
    o.tuning = {{"I_TREASURE_CHEST_KEY_FREQUENCY", 2}};
    GameHarness h(o);
    nlohmann::json save = Returning(2);
    save["RewardChestCollectedKey"] = Int(1);
    GameManager* gm = BootAt(h, save);
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(InWorld(h, "KeyPickup(Clone)"));
    Swallow(*gm, gm->treasureKey);
    EXPECT_EQ(h.Save().GetInt("RewardChestCollectedKey"), 2);
    EXPECT_EQ(h.Save().GetInt(GameManager::KEY_CHESTKEYLEVEL), 1);
    h.Step(3);
    EXPECT_FALSE(gm->treasureKey) << "the whole pickup is gone";

    // The retry of the same level hides the key it already gave.
    gm = Restart(h, false);
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(InWorld(h, "KeyPickup(Clone)"));
    EXPECT_EQ(h.Save().GetInt("RewardChestCollectedKey"), 2);
}

TEST(Offers, HomescreenGemVideoPaysTheTunedGems) {
    struct Case {
        int value;
        int64_t paid;
    };
    for (const Case& c : {Case{5, 5}, Case{0, 0}}) {
        HarnessOptions o;
        o.tuning = {{"I_HOMESCREEN_GEMS_RV_VALUE", c.value}};
        GameHarness h(o);
        GameManager* gm = BootAt(h, Returning(4));
        ASSERT_NE(gm, nullptr);
        EXPECT_FALSE(h.IsShown("homescreenGemRVButton"));  // no rule shows it
        auto gems = [&h] { return std::stoll(h.Save().GetString("DiamondsOwned").value_or("0")); };
        const int64_t before = gems();
        ASSERT_TRUE(h.StepUntil([gm] { return gm->CheckForRvOrHighValueAdAvailable(); }, 30));
        Log::ClearCaptured();
        gm->HomescreenGemRVClicked();
        EXPECT_TRUE(gm->currentRvCallback);
        h.StepUntil([gm] { return !gm->currentRvCallback; }, 40);
        h.Step(2);
        EXPECT_EQ(gems() - before, c.paid) << c.value;
        const AnalyticsEvent* paid = nullptr;
        for (const AnalyticsEvent& e : h.Events())
            if (e.type == "resource" && e.fields.value("itemType", "") == "Homescreen") paid = &e;
        if (c.paid > 0) {
            ASSERT_NE(paid, nullptr);
            EXPECT_EQ(paid->fields["flow"], "Source");
            EXPECT_EQ(paid->fields["currency"], "Diamonds");
            EXPECT_EQ(paid->fields["amount"].get<double>(), static_cast<double>(c.paid));
            EXPECT_EQ(paid->fields["itemId"], "RV");
            EXPECT_EQ(h.Save().GetString("DiamondsOwned").value_or(""), std::to_string(before + c.paid));
        } else {
            EXPECT_EQ(paid, nullptr);
            EXPECT_TRUE(Log::Contains("the gem video pays nothing"));
        }
    }
}

namespace {
struct BannerParts {
    GameObject* main;
    RectTransform *topText, *bottomText, *topBar, *bottomBar;
};
BannerParts Bonus(GameManager& gm) {
    return {gm.banners.bonus.mainPanel.get(), gm.banners.bonus.topText.get(), gm.banners.bonus.bottomText.get(),
            gm.banners.bonus.topPanel.get(), gm.banners.bonus.bottomPanel.get()};
}
bool Between(float v, float a, float b) { return v > std::min(a, b) + 1 && v < std::max(a, b) - 1; }
}  // namespace

TEST(Offers, BannerSlidesItsBarsAndTextsOnTheTimeline) {
    GameHarness h;
    GameManager* gm = BootAt(h, Returning(4));
    ASSERT_NE(gm, nullptr);
    BannerParts b = Bonus(*gm);
    ASSERT_TRUE(b.main && b.topText && b.bottomText && b.topBar && b.bottomBar);
    EXPECT_FALSE(b.main->activeInHierarchy());
    const float yTop = b.topBar->anchoredPosition.y, yBottom = b.bottomBar->anchoredPosition.y;
    ASSERT_GT(yTop, 0);
    ASSERT_LT(yBottom, 0);

    for (int play = 0; play < 2; ++play) {  // the second play starts from the first one's rest
        gm->AnimateBonusLevelBanner();
        EXPECT_TRUE(b.main->activeInHierarchy());
        EXPECT_FLOAT_EQ(b.topText->anchoredPosition.x, -1000);
        EXPECT_FLOAT_EQ(b.bottomText->anchoredPosition.x, 1000);
        h.StepSeconds(0.1);  // bars closing in, texts waiting
        EXPECT_TRUE(Between(b.topBar->anchoredPosition.y, yTop, 2 * yTop)) << b.topBar->anchoredPosition.y;
        EXPECT_TRUE(Between(b.bottomBar->anchoredPosition.y, yBottom, 2 * yBottom));
        EXPECT_FLOAT_EQ(b.topText->anchoredPosition.x, -1000);
        h.StepSeconds(0.9);  // 1.0: everything in, the hold
        EXPECT_NEAR(b.topText->anchoredPosition.x, 0, 0.5f);
        EXPECT_NEAR(b.bottomText->anchoredPosition.x, 0, 0.5f);
        EXPECT_FLOAT_EQ(b.topBar->anchoredPosition.y, yTop);
        EXPECT_FLOAT_EQ(b.bottomBar->anchoredPosition.y, yBottom);
        h.StepSeconds(0.55);  // 1.55: the bottom bar is out, the top bar still waits its 0.3 s
        EXPECT_NEAR(b.bottomBar->anchoredPosition.y, 2 * yBottom, 0.5f);
        EXPECT_FLOAT_EQ(b.topBar->anchoredPosition.y, yTop);
        h.StepSeconds(0.2);  // 1.75: the top bar on its way out, the texts leaving opposite ways
        EXPECT_TRUE(Between(b.topBar->anchoredPosition.y, yTop, 2 * yTop));
        EXPECT_GT(b.topText->anchoredPosition.x, 0);
        EXPECT_LT(b.bottomText->anchoredPosition.x, 0);
        EXPECT_TRUE(b.main->activeInHierarchy());
        h.StepSeconds(0.25);  // 2.0: done
        EXPECT_FALSE(b.main->activeInHierarchy());
        EXPECT_FLOAT_EQ(b.topBar->anchoredPosition.y, yTop);
        EXPECT_FLOAT_EQ(b.bottomBar->anchoredPosition.y, yBottom);
    }

    // Restarted half-way, it still closes in to the bars' rest.
    gm->AnimateBonusLevelBanner();
    h.StepSeconds(0.1);
    gm->AnimateBonusLevelBanner();
    h.StepSeconds(1.0);
    EXPECT_FLOAT_EQ(b.topBar->anchoredPosition.y, yTop);
    EXPECT_FLOAT_EQ(b.bottomBar->anchoredPosition.y, yBottom);
}

TEST(Offers, BossBannerHasATuningSwitch) {
    for (bool on : {true, false}) {
        HarnessOptions o;
        o.tuning = {{"B_BOSS_BATTLE_ANIMATE_BANNER", on}};
        GameHarness h(o);
        GameManager* gm = BootAt(h, Returning(4));
        ASSERT_NE(gm, nullptr);
        gm->AnimateBossLevelBanner();
        EXPECT_EQ(h.IsShown("boss_mainPanel"), on);
        h.StepSeconds(2.0);
        EXPECT_FALSE(h.IsShown("boss_mainPanel"));
    }
}

// Answering the boss offer is a tap on its buttons, not the first touch of
// the run: the start screen stays up with the upgrades still to buy.
TEST(Offers, AnsweringTheBossOfferDoesNotStartTheRun) {
    for (const char* button : {"bossLevelnoThanksButton", "bossLevelClaimButton"}) {
        GameHarness h;
        GameManager* gm = BootAt(h, Returning(2));
        ASSERT_NE(gm, nullptr);
        ASSERT_TRUE(h.IsShown("bossLevelClaimPanel"));
        h.StepSeconds(1.6);  // the decline waits noThanksDelay
        ASSERT_TRUE(h.Tap(button)) << button;
        h.StepSeconds(0.5);
        EXPECT_TRUE(h.IsShown("startPanel")) << button;
        h.StepUntil([&h] { return !h.IsShown("bossLevelClaimPanel"); }, 10);
        EXPECT_FALSE(h.IsShown("bossLevelClaimPanel")) << button;
        EXPECT_TRUE(h.IsShown("startPanel")) << button;
        h.TapScreen(0.5f, 0.45f);
        h.Step(3);
        EXPECT_FALSE(h.IsShown("startPanel")) << button;
    }
}

// The back key presses the top popup's decline once it shows, and only that.
TEST(Offers, BackKeyDeclinesTheBossOfferOnceItsDeclineShows) {
    GameHarness h;
    GameManager* gm = BootAt(h, Returning(2));
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(h.IsShown("bossLevelClaimPanel"));
    auto back = [&h] {
        Input::current->QueueKey(Key::Escape, true);
        h.Step(1);
        Input::current->QueueKey(Key::Escape, false);
        h.Step(1);
    };
    back();  // the decline waits noThanksDelay: nothing to press yet
    h.StepSeconds(0.3);
    EXPECT_TRUE(h.IsShown("bossLevelClaimPanel"));
    h.StepSeconds(1.6);
    back();
    h.StepUntil([&h] { return !h.IsShown("bossLevelClaimPanel"); }, 5);
    EXPECT_FALSE(h.IsShown("bossLevelClaimPanel"));
    EXPECT_EQ(SaveManager::LoadInt(GameManager::KEY_BOSSLEVELACTIVE, -1), 0) << "declined, as No thanks does";
    EXPECT_TRUE(h.IsShown("startPanel")) << "the run has not started";
    back();  // nothing left to close: the start screen stays
    EXPECT_TRUE(h.IsShown("startPanel")) << "the run has not started";
}
