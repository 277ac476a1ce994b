// The three upgrade tracks through the real game: coins, the video offer when
// a track is unaffordable, and the limits of both.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenStack.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIScreen.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
nlohmann::json Int(int64_t v) {
    return {{"int", v}};
}
// A player at level 2 with the onboarding done; only the coins vary. They are stored as a long,
// since some tests need sums a float cannot hold exactly.
nlohmann::json Returning(int64_t coins) {
    return {{"level", Int(2)},         {"Level0", Int(1)},     {"IsFirstLaunch", Int(0)},
            {"GameSessions", Int(10)}, {"Onboarding", Int(3)}, {"CoinsOwned", {{"long", coins}}}};
}
// Gives null if the start screen does not appear within 5 s, which the callers assert on.
GameManager* BootAt(GameHarness& h, const nlohmann::json& save) {
    h.PresetSave(save);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    h.Step(2);
    // Offers of the level start (the boss offer) are declined first.
    for (int i = 0; i < 5 && ScreenStack::Top(); ++i) {
        // Two seconds for the offer to accept a decline, then half a second for it to close; at
        // most five rounds, so a stuck screen cannot hang the test.
        h.StepSeconds(2);
        ScreenStack::Back();
        h.StepSeconds(0.5);
    }
    return GameManager::gm;
}
// The size track's next step costs `price` coins.
void PriceNextLevel(IncrementalUpgrade& t, float price) {
    // Levels count from 1 and entries from 0, so the entry at upgradeLevel is the next step: at
    // level 1 it is entry 1, the price of level 2. At the last level there is no such entry and
    // at() throws. The visuals are refreshed because clickable and the shown price follow from the
    // cost.
    t.data.upgradeInfo.at(static_cast<size_t>(t.upgradeLevel)).cost = price;
    t.UpdateVisuals();
}
}  // namespace

TEST(UpgradeTrack, CoinsAreComparedAsWholeNumbers) {
    // 16777220 is a float exactly; 16777219 coins would round up to it as a float.
    struct Case {
        // Above 16777216 a float holds only even whole numbers. 16777219 lies midway between
        // 16777218 and 16777220 and rounds to the latter, so a float comparison would sell the
        // step to a player one coin short.
        int64_t coins;
        bool bought;
    } cases[] = {{16777219, false}, {16777220, true}, {16777221, true}};
    for (const Case& c : cases) {
        HarnessOptions o;
        // Without adverts an unaffordable click cannot turn into a video upgrade, so a higher
        // level can only have been bought with coins.
        o.adsFill = false;
        GameHarness h(o);
        GameManager* gm = BootAt(h, Returning(c.coins));
        ASSERT_NE(gm, nullptr);
        IncrementalUpgrade* size = gm->sizeUpgrade.get();
        PriceNextLevel(*size, 16777220.0f);
        const int before = size->upgradeLevel;
        size->UpgradeClicked();
        EXPECT_EQ(size->upgradeLevel, before + (c.bought ? 1 : 0)) << c.coins;
        EXPECT_EQ(gm->coinManager->GetTotalCurrencyOwned(), c.bought ? c.coins - 16777220 : c.coins) << c.coins;
    }
}

TEST(UpgradeTrack, APriceIsTruncatedAndExactCoinsReachZero) {
    GameHarness h;
    GameManager* gm = BootAt(h, Returning(12));
    ASSERT_NE(gm, nullptr);
    IncrementalUpgrade* power = gm->powerUpgrade.get();
    // 12.7 is cut to 12, not rounded to 13, so a player with exactly 12 coins can buy and is left
    // with 0.
    PriceNextLevel(*power, 12.7f);
    EXPECT_TRUE(power->clickable);
    EXPECT_TRUE(h.Tap("powerUpgrade"));
    h.Step(10);
    EXPECT_EQ(power->upgradeLevel, 2);
    EXPECT_EQ(gm->coinManager->GetTotalCurrencyOwned(), 0);
    EXPECT_EQ(h.Save().GetInt("PowerUpgradeLevel"), 2);
}

// With no coins every track waits the delay, then offers its video; a
// watched video grants the level, a missing one changes nothing.
TEST(UpgradeTrack, AnUnaffordableTrackOffersItsVideoAfterTheDelay) {
    for (bool fill : {true, false}) {
        HarnessOptions o;
        o.adsFill = fill;
        o.tuning = {{"F_UPGRADE_RV_DELAY", 8.0}};
        GameHarness h(o);
        GameManager* gm = BootAt(h, Returning(0));
        ASSERT_NE(gm, nullptr);
        IncrementalUpgrade* size = gm->sizeUpgrade.get();
        size->UpdateVisuals();
        EXPECT_FALSE(size->clickable);
        EXPECT_TRUE(h.IsShown("sizeUpgradeGreyOverlay"));
        EXPECT_FALSE(h.IsShown("sizeUpgradeAdText"));
        // Out of reach: the price in red beside a lock.
        EXPECT_TRUE(h.IsShown("sizeUpgradeLock"));
        // Red has to exceed green by a clear margin, which a white or grey price would not.
        EXPECT_GT(size->upgradeCostText->color.r, size->upgradeCostText->color.g + 0.3f);
        // Just past the tuned delay of 8 s, so the offer is seen soon after it is due.
        h.StepSeconds(8.2);
        EXPECT_FALSE(h.IsShown("sizeUpgradeLock")) << "the video offer is no lock";
        EXPECT_TRUE(size->rvShown);
        EXPECT_TRUE(size->clickable);
        EXPECT_TRUE(h.IsShown("sizeUpgradeAdText"));
        EXPECT_FALSE(h.IsShown("sizeUpgradeGreyOverlay"));
        EXPECT_TRUE(h.HasEventOfType("rv_suggested"));
        // Skipped without fill, where no advert would become ready and the wait would only run
        // out.
        if (fill) h.StepUntil([gm] { return gm->CheckForRvOrHighValueAdAvailable(); }, 20);
        if (fill)
            ASSERT_TRUE(h.Tap("sizeUpgrade"));
        else
            size->UpgradeClicked();  // the loading cover takes a real tap while nothing is ready
        // The result is not checked on purpose: without fill this runs the full 40 s, which also
        // shows that no level is granted late.
        h.StepUntil([gm] { return gm->run.rvUpgradeUsed; }, 40);
        EXPECT_EQ(size->upgradeLevel, fill ? 2 : 1) << "fill " << fill;
        EXPECT_EQ(gm->run.rvUpgradeUsed, fill);
        EXPECT_EQ(gm->coinManager->GetTotalCurrencyOwned(), 0) << "a video upgrade costs no coins";
    }
}

TEST(UpgradeTrack, OneVideoPerAttemptLeavesTheOthersAtMax) {
    HarnessOptions o;
    o.tuning = {{"B_UPGRADE_RV_ONCE_PER_ATTEMPT", true}};
    GameHarness h(o);
    GameManager* gm = BootAt(h, Returning(0));
    ASSERT_NE(gm, nullptr);
    h.StepSeconds(0.5);
    ASSERT_TRUE(gm->timerUpgrade->clickable);
    // Calls what a finished video would call, so the test needs no advert.
    gm->timerUpgrade->UpgradeRVCallback();
    h.Step(3);
    EXPECT_EQ(gm->timerUpgrade->upgradeLevel, 2);
    for (const char* name : {"sizeUpgrade", "powerUpgrade"}) {
        // These tracks are still far from their last level; MAX here means that no further video
        // is offered in this attempt.
        EXPECT_EQ(h.Text(std::string(name) + "Cost"), "MAX") << name;
        EXPECT_TRUE(h.IsShown(std::string(name) + "GreyOverlay")) << name;
    }
    EXPECT_FALSE(gm->sizeUpgrade->clickable);
    EXPECT_TRUE(h.IsShown("sizeUpgradeLock"));
    // Coins still buy, and the card says so: a bright band, a white price.
    gm->coinManager->UpdateCurrency(1000000, true, false, false);
    h.Step(2);
    EXPECT_TRUE(gm->sizeUpgrade->clickable);
    EXPECT_FALSE(h.IsShown("sizeUpgradeLock"));
    EXPECT_EQ(gm->sizeUpgrade->upgradeCostText->color, glm::vec4(1));
    EXPECT_GT(gm->sizeUpgrade->priceBand->color.r, 0.5f);
}

TEST(UpgradeTrack, TheLastLevelReadsMaxAndIgnoresTaps) {
    GameHarness h;
    // With a billion coins a refused tap cannot be put down to a lack of money.
    GameManager* gm = BootAt(h, Returning(1000000000));
    ASSERT_NE(gm, nullptr);
    IncrementalUpgrade* size = gm->sizeUpgrade.get();
    // The number of entries is also the last level: at level n there is no entry n left to buy.
    const int n = static_cast<int>(size->data.upgradeInfo.size());
    size->SetValue(n);
    EXPECT_EQ(h.Text("sizeUpgradeCost"), "MAX");
    EXPECT_FALSE(size->clickable);
    EXPECT_EQ(h.Text("sizeUpgradeValue").find('+'), std::string::npos);
    const int64_t coins = gm->coinManager->GetTotalCurrencyOwned();
    size->UpgradeClicked();
    EXPECT_EQ(size->upgradeLevel, n);
    EXPECT_EQ(gm->coinManager->GetTotalCurrencyOwned(), coins);
}

TEST(UpgradeTrack, TheFreeOnboardingOfferReadsFreeAndCostsNothing) {
    GameHarness h;
    GameManager* gm = BootAt(h, Returning(0));
    ASSERT_NE(gm, nullptr);
    IncrementalUpgrade* time = gm->timerUpgrade.get();
    // With no coins owned, the card can be clickable and cost nothing only through the free offer.
    time->InitForOnboarding(true);
    EXPECT_EQ(h.Text("timerUpgradeCost"), "FREE");
    EXPECT_TRUE(time->clickable);
    time->UpgradeClicked();
    EXPECT_EQ(time->upgradeLevel, 2);
    // The offer is spent by the one upgrade, so the next step is priced as usual.
    EXPECT_FALSE(time->isOnboarding);
    EXPECT_EQ(gm->coinManager->GetTotalCurrencyOwned(), 0);
}
