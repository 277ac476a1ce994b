// The result screen's progress toward the next skin won by plays, its claim
// offer and what each answer leaves in the shop, through the real game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/ShopManager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rewards/RewardMultiplier.h"
#include "rewards/WinPanel.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Follows a skin won by plays from the result screen's progress card, through the claim offer, to
// what the shop holds after a relaunch. Saves are preset with a number of plays, the game is
// booted past its start offers, and the win panel is then opened directly with a won level 3
// instead of playing one. Some tests swap in a small catalogue of their own after the boot; others
// use the default one, because a relaunch loads the catalogue afresh. The play count in the save
// ties the steps together: the card counts from it to the next play, and it goes up only once an
// open offer has been answered.
nlohmann::json Int(int v) { return {{"int", v}}; }
// A returning player at level 3 with `plays` results seen so far.
void PresetSave(GameHarness& h, int plays) {
    // The stored level counts from 0, so 2 is the player's level 3.
    nlohmann::json entries = {{"level", Int(2)},          {"Level0", Int(1)},     {"IsFirstLaunch", Int(0)},
                              {"GameSessions", Int(10)},  {"Onboarding", Int(3)}, {"UnlockPlays", Int(plays)}};
    h.PresetSave(entries);
}
bool Suggested(GameHarness& h, const std::string& placement) {
    // value() with a default gives an empty placement for an event that has none, where a plain
    // lookup on a const object must not miss.
    for (const AnalyticsEvent& e : h.Events())
        if (e.type == "rv_suggested" && e.fields.value("placement", "") == placement) return true;
    return false;
}

// The save has to be preset before Boot, which starts the game from it. Null means the start
// screen was not reached within 5 seconds; ASSERT macros need a void function, so the caller does
// the asserting.
GameManager* BootWith(GameHarness& h, int plays) {
    PresetSave(h, plays);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    // The result screen comes after the level's start offers are answered.
    GameManager* gm = GameManager::gm;
    if (h.IsShown("bossLevelClaimPanel")) gm->BossLevelNoThanksClicked();
    h.Step(2);
    return gm;
}

// Both bounds are play numbers and both count: from 1 to 5 is a span of five plays, so each play
// is worth 20%. `needs` is the play that completes the skin, not a number of plays after `from`.
ShopItem PlaysSkin(const std::string& uid, int from, int needs, glm::vec4 colour = {0.2f, 0.9f, 0.6f, 1}) {
    ShopItem item;
    item.data.UID = uid;
    item.data.itemType = ShopItemType::PlaysUnlockable;
    item.data.unlockStartsFromPlay = from;
    item.data.playsToUnlock = needs;
    item.data.version = 1;
    item.itemColour = colour;
    return item;
}
// Fills slot 0 of the small catalogues with something already won, so that the skin under test
// sits at a later index and a result of 0 cannot pass by chance.
ShopItem Owned(const std::string& uid) {
    ShopItem item;
    item.data.UID = uid;
    item.data.isUnlocked = true;
    return item;
}

// Index of the default catalogue's first plays skin, the one a new player wins first.
int FirstPlaysSkin(const ShopManager& shop) {
    // Goes by list order and does not look at playsToUnlock or at whether the skin is already
    // owned; -1 when the list has no such skin.
    for (int i = 0; i < static_cast<int>(shop.shopItems.size()); ++i)
        if (shop.shopItems[static_cast<size_t>(i)].data.itemType == ShopItemType::PlaysUnlockable) return i;
    return -1;
}

// The result screen of a won level 3, its claim offer up and answerable.
WinPanel* OpenOffer(GameHarness& h) {
    WinPanel* w = GameManager::gm->winPanel.get();
    w->ShowBanner({3, 100, 1.0f, true, 0});
    // The claim button comes up only when this win completes a skin, so null can also mean that
    // the preset plays were too few.
    if (!h.StepUntil([&h] { return h.IsShown("skinClaimButton"); }, 3)) return nullptr;
    return w;
}
}  // namespace

// Runs each case through the whole card: the figures before the count, the wait, the figures after
// it, and then either a finished presentation or an open offer that is declined.
TEST(SkinProgress, CardCountsFromThePlaysSeenToTheNextPlay) {
    struct Case {
        int plays, from, needs;
        float fillFrom, fillTo;
        const char* labelFrom;
        const char* labelTo;
        const char* caption;
        bool offer;
    };
    // With 2 plays seen of 1..5 the card starts at 2/5 = 40% and counts to 3/5 = 60%. With 3 seen
    // of 4..8 no play of the span has been made yet, so it starts at 0%.
    const Case cases[] = {
        {2, 1, 5, 0.4f, 0.6f, "40%", "60%", "NEW SKIN", false},
        {0, 1, 3, 0.0f, 0.33f, "0%", "33%", "NEW SKIN", false},   // 100 / 3 in whole percent
        {3, 4, 8, 0.0f, 0.2f, "0%", "20%", "NEW SKIN", false},    // a countdown that starts later
        {4, 1, 5, 0.8f, 1.0f, "", "", "UNLOCKED", true},          // this win completes it
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.plays) + " plays of " + std::to_string(c.from) + ".." +
                                 std::to_string(c.needs);
        // A new game for each case, since the save's play count differs and goes up during the
        // run.
        GameHarness h;
        GameManager* gm = BootWith(h, c.plays);
        ASSERT_NE(gm, nullptr);
        ShopManager* shop = gm->shopManager.get();
        // Swapped in after the boot, when the shop's start-up unlocking has already gone over the
        // default catalogue. The target is therefore still locked at index 1, even with 4 plays.
        shop->shopItems = {Owned("Classic"), PlaysSkin("Target", c.from, c.needs, {0.9f, 0.3f, 0.5f, 1})};
        WinPanel* w = gm->winPanel.get();
        w->ShowBanner({3, 100, 1.0f, true, 0});
        h.Step(2);
        ASSERT_TRUE(h.IsShown("skinUnlockPanel")) << what;
        EXPECT_EQ(w->skinIndex, 1);
        EXPECT_EQ(w->currentSkinFill->color, shop->shopItems[1].itemColour) << "the skin's picture";
        EXPECT_EQ(w->currentSkinImage->color, shop->shopItems[1].itemColour);
        // The tolerance accepts 0.33 as well as an exact third; the label below pins the whole
        // percent.
        EXPECT_NEAR(w->currentSkinFill->fillAmount(), c.fillFrom, 0.005f) << what;
        EXPECT_EQ(h.Text("currentSkinFillLabel"), c.labelFrom) << what;
        // In the completing case the caption reads UNLOCKED and the label is empty from the start,
        // although the fill still has to run from 0.8 to 1.
        EXPECT_EQ(h.Text("skinUnlockText"), c.caption) << what;
        // Together with the two frames above this stays just short of the half second, so a count
        // that starts too early is caught.
        h.StepSeconds(0.45);  // the count waits half a second
        EXPECT_NEAR(w->currentSkinFill->fillAmount(), c.fillFrom, 0.005f) << what;
        h.StepSeconds(0.6);
        EXPECT_NEAR(w->currentSkinFill->fillAmount(), c.fillTo, 0.005f) << what;
        EXPECT_EQ(h.Text("currentSkinFillLabel"), c.labelTo) << what;
        EXPECT_EQ(h.IsShown("skinUnlockGlow"), c.offer) << what;

        // With no offer to answer, nothing holds the presentation, and the play is in the save by
        // the time it is done.
        if (!c.offer) {
            ASSERT_TRUE(h.StepUntil([w] { return w->presentationDone; }, 10)) << what;
            EXPECT_FALSE(h.IsShown("claimPanel")) << what;
            EXPECT_EQ(h.Save().GetInt("UnlockPlays"), c.plays + 1) << what;
            continue;
        }
        // The presentation holds before the play is counted and the bar shows.
        ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("skinClaimButton"); }, 2)) << what;
        EXPECT_TRUE(h.IsShown("claimPanel"));
        EXPECT_EQ(w->claimSkinIcon->color, shop->shopItems[1].itemColour);
        EXPECT_TRUE(Suggested(h, "RewardPanel_ClaimSkin"));
        h.StepSeconds(1.4);
        EXPECT_FALSE(h.IsShown("skinNoThanksButton")) << "the decline waits noThanksDelay";
        // Long enough for the decline to appear, and also to show that an unanswered offer does
        // not close by itself: still no multiplier bar, and the play is still not counted.
        h.StepSeconds(6);
        EXPECT_TRUE(h.IsShown("skinNoThanksButton"));
        EXPECT_FALSE(h.IsShown("rewardMultiplier"));
        EXPECT_FALSE(w->presentationDone);
        EXPECT_EQ(h.Save().GetInt("UnlockPlays"), c.plays);
        ASSERT_TRUE(h.Tap("skinNoThanksButton"));
        ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("rewardMultiplier"); }, 6)) << what;
        EXPECT_FALSE(h.IsShown("claimPanel"));
        EXPECT_EQ(h.Save().GetInt("UnlockPlays"), c.plays + 1);
    }
}

// Sets up one rival for each rule: an owned skin with the lowest figure, a locked one with a
// higher figure, and a tie later in the list.
TEST(SkinProgress, TheSkinNeedingFewestPlaysIsShownFirstInCatalogueOrderOnTies) {
    GameHarness h;
    GameManager* gm = BootWith(h, 1);
    ASSERT_NE(gm, nullptr);
    ShopManager* shop = gm->shopManager.get();
    // Needing 2 plays, this one would win on the figure alone; being owned takes it out of the
    // choice.
    ShopItem ownedFew = PlaysSkin("OwnedFew", 1, 2);
    ownedFew.data.isUnlocked = true;
    shop->shopItems = {Owned("Classic"), PlaysSkin("Eight", 1, 8), ownedFew, PlaysSkin("Five", 1, 5),
                       PlaysSkin("AlsoFive", 1, 5)};
    // Of the locked skins 5 beats 8, and of the two that need 5 the one at index 3 comes before
    // the one at index 4.
    EXPECT_EQ(shop->FetchPlaysUnlockableSkin(), 3);
    gm->winPanel->ShowBanner({3, 100, 1.0f, true, 0});
    h.Step(2);
    EXPECT_EQ(gm->winPanel->skinIndex, 3);
    // One play seen of 1..5, read before the count to the next play begins.
    EXPECT_EQ(h.Text("currentSkinFillLabel"), "20%");
}

// A skin sold for currency does not count as a plays skin, so the search gives -1 and the panel
// has to get by without a card or an offer.
TEST(SkinProgress, WithoutAPlaysSkinTheCardHidesAndThePresentationRunsThrough) {
    GameHarness h;
    GameManager* gm = BootWith(h, 4);
    ASSERT_NE(gm, nullptr);
    ShopManager* shop = gm->shopManager.get();
    ShopItem gems;
    gems.data.UID = "Gems";
    gems.data.itemType = ShopItemType::CurrencyUnlockable;
    gems.data.unlockCost = 10;
    shop->shopItems = {Owned("Classic"), gems};
    EXPECT_EQ(shop->FetchPlaysUnlockableSkin(), -1);
    WinPanel* w = gm->winPanel.get();
    w->ShowBanner({3, 100, 1.0f, true, 0});
    ASSERT_TRUE(h.StepUntil([w] { return w->presentationDone; }, 3));
    EXPECT_FALSE(h.IsShown("skinUnlockPanel"));
    EXPECT_FALSE(h.IsShown("claimPanel"));
    EXPECT_TRUE(h.IsShown("rewardMultiplier"));
    // The play is counted even with no skin to progress, from 4 to 5.
    EXPECT_EQ(h.Save().GetInt("UnlockPlays"), 5);
}

TEST(SkinProgress, ClaimedForAVideoTheSkinIsOwnedAndWornAfterARelaunch) {
    GameHarness h;
    GameManager* gm = BootWith(h, 1);
    ASSERT_NE(gm, nullptr);
    const int skin = FirstPlaysSkin(*gm->shopManager);
    ASSERT_GE(skin, 0);
    // One play is preset and the win makes the second. If the catalogue's first plays skin needed
    // more, no offer would open and the rest would test nothing.
    ASSERT_EQ(gm->shopManager->shopItems[static_cast<size_t>(skin)].data.playsToUnlock, 2)
        << "this win completes the first plays skin";
    const std::string uid = gm->shopManager->shopItems[static_cast<size_t>(skin)].data.UID;
    // A claim tapped with no video ready is refused, so wait for one before the offer opens.
    ASSERT_TRUE(h.StepUntil([gm] { return gm->CheckForRvOrHighValueAdAvailable(); }, 30));
    WinPanel* w = OpenOffer(h);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(h.Tap("skinClaimButton"));
    // The bar follows only after the video has run and the claim has closed, hence the long limit.
    ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("rewardMultiplier"); }, 40));
    EXPECT_TRUE(gm->shopManager->IsSkinUnlocked(skin));
    EXPECT_EQ(gm->shopManager->activeItemIndex, skin);
    EXPECT_EQ(h.Save().GetInt(ShopManager::KEY_NEWITEM), 1);
    EXPECT_FALSE(h.IsShown("claimPanel"));

    h.Relaunch();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    // The relaunch replaces the game, so the shop is fetched again through GameManager::gm; gm and
    // w from before must not be used past this point.
    ShopManager* again = GameManager::gm->shopManager.get();
    // The checks below go by index, so first make sure that the index still names the same skin.
    ASSERT_EQ(again->shopItems[static_cast<size_t>(skin)].data.UID, uid);
    EXPECT_TRUE(again->IsSkinUnlocked(skin));
    EXPECT_EQ(again->activeItemIndex, skin);
    // Once owned, the skin drops out of the search and the card moves on to another.
    EXPECT_NE(again->FetchPlaysUnlockableSkin(), skin);
}

// The same decline is played with the auto-claim setting off and on. Off, the skin stays locked
// and changes to a currency item costing 1; on, it is unlocked and keeps its plays type. Neither
// changes the skin being worn.
TEST(SkinProgress, DeclinedTheSkinGoesOnSaleForOneGemOrIsKeptWhenAutoClaimed) {
    for (bool autoClaim : {false, true}) {
        HarnessOptions o;
        o.adsFill = false;
        o.tuning = {{"B_HOLE_SKIN_AUTO_CLAIM", autoClaim}};
        GameHarness h(o);
        GameManager* gm = BootWith(h, 1);
        ASSERT_NE(gm, nullptr);
        const int skin = FirstPlaysSkin(*gm->shopManager);
        ASSERT_GE(skin, 0);
        // Taken before the offer opens, to compare with after the relaunch.
        const int worn = gm->shopManager->activeItemIndex;
        WinPanel* w = OpenOffer(h);
        ASSERT_NE(w, nullptr);
        // No video: the request is refused and the offer stays.
        ASSERT_TRUE(h.Tap("skinClaimButton"));
        h.StepSeconds(0.5);
        EXPECT_TRUE(w->SkinOfferOpen());
        EXPECT_TRUE(h.IsShown("skinClaimButton"));
        ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("skinNoThanksButton"); }, 3));
        ASSERT_TRUE(h.Tap("skinNoThanksButton"));
        // The button goes within two frames of the answer, while the multiplier bar may take some
        // seconds more.
        h.Step(2);
        EXPECT_FALSE(h.IsShown("skinClaimButton"));
        ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("rewardMultiplier"); }, 6)) << autoClaim;
        EXPECT_EQ(h.Save().GetInt(ShopManager::KEY_NEWITEM), 1);

        h.Relaunch();
        ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
        ShopManager* again = GameManager::gm->shopManager.get();
        const ShopItemData& d = again->shopItems[static_cast<size_t>(skin)].data;
        EXPECT_EQ(d.isUnlocked, autoClaim);
        EXPECT_EQ(again->activeItemIndex, worn) << "a declined skin is never worn";
        if (autoClaim) {
            EXPECT_EQ(d.itemType, ShopItemType::PlaysUnlockable);
        } else {
            EXPECT_EQ(d.itemType, ShopItemType::CurrencyUnlockable);
            EXPECT_EQ(d.unlockCost, 1);
        }
        // Holds for both settings, for different reasons: auto-claimed it is owned, and on sale it
        // is no longer a plays skin.
        EXPECT_NE(again->FetchPlaysUnlockableSkin(), skin);
    }
}

// No result screen is opened here: with 2 plays in the save, the boot alone has to unlock the
// plays skins that need 2 or fewer.
TEST(SkinProgress, PlaysSkinsReachedUnlockWhenTheShopStarts) {
    GameHarness h;
    GameManager* gm = BootWith(h, 2);
    ASSERT_NE(gm, nullptr);
    ShopManager* shop = gm->shopManager.get();
    std::vector<int> plays;
    for (int i = 0; i < static_cast<int>(shop->shopItems.size()); ++i)
        if (shop->shopItems[static_cast<size_t>(i)].data.itemType == ShopItemType::PlaysUnlockable) plays.push_back(i);
    // With an empty list the loop below would pass without checking anything, and plays[0] further
    // down would be out of range.
    ASSERT_GE(plays.size(), 2u);
    for (int i : plays) {
        const ShopItemData& d = shop->shopItems[static_cast<size_t>(i)].data;
        EXPECT_EQ(d.isUnlocked, d.playsToUnlock <= 2) << d.UID;
    }
    // Saved at once: the saved record reads unlocked too.
    auto saved = nlohmann::json::parse(h.Save().GetString(ShopManager::KEY_SHOPDATA).value_or("{}"));
    // Without a saved record the parsed object is empty and the loop does not run; this flag turns
    // that into a failure.
    bool found = false;
    for (const auto& r : saved["shopItems"])
        if (r["UID"] == shop->shopItems[static_cast<size_t>(plays[0])].data.UID) {
            found = true;
            EXPECT_TRUE(r["isUnlocked"].get<bool>());
        }
    EXPECT_TRUE(found);
}

TEST(SkinProgress, PercentFiguresByKind) {
    GameHarness h;
    // The items below are built by hand, but the plays kind still takes its play count from the
    // running game, so one has to be booted. The level kind uses the argument instead.
    ASSERT_NE(BootWith(h, 3), nullptr);  // "UnlockPlays" 3
    struct Case {
        ShopItemType type;
        int from, to;  // plays: unlockStartsFromPlay, playsToUnlock; level: unlockStartsFromLevel, unlocksAtLevel
        int level;
        float completion;
        int increment;
    };
    // Plays count inclusively: 3 plays of 1..5 is (3 - 1 + 1) / 5 = 60%. Levels leave out the
    // current one: level 7 of 5..9 is (7 - 5) / 5 = 40%. The increment is 100 over the span in
    // whole percent, so a span of three gives 33. Kinds won neither by plays nor by level give 0
    // for both.
    const Case cases[] = {
        {ShopItemType::PlaysUnlockable, 1, 5, 0, 60.0f, 20},
        {ShopItemType::PlaysUnlockable, 1, 3, 0, 100.0f, 33},
        {ShopItemType::PlaysUnlockable, 6, 10, 0, -40.0f, 20},     // not clamped
        {ShopItemType::PlaysUnlockable, 4, 3, 0, 100.0f, 0},       // an empty span divides nothing
        {ShopItemType::LevelUnlockable, 5, 9, 7, 40.0f, 20},
        {ShopItemType::LevelUnlockable, 5, 9, 12, 140.0f, 20},
        {ShopItemType::CurrencyUnlockable, 1, 5, 7, 0.0f, 0},
        {ShopItemType::RvUnlockable, 1, 5, 7, 0.0f, 0},
    };
    for (const Case& c : cases) {
        ShopItem item;
        item.data.itemType = c.type;
        if (c.type == ShopItemType::LevelUnlockable) {
            item.data.unlockStartsFromLevel = c.from;
            item.data.unlocksAtLevel = c.to;
        } else {
            item.data.unlockStartsFromPlay = c.from;
            item.data.playsToUnlock = c.to;
        }
        const std::string what = std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.from) + ".." +
                                 std::to_string(c.to);
        EXPECT_NEAR(item.FetchCompletionPercent(c.level), c.completion, 0.01f) << what;
        EXPECT_EQ(item.FetchIncrementPercent(), c.increment) << what;
    }
}

// The autopilot answers the result screen's claim offer and the keep-the-skin
// popup: the video with fill, else no thanks.
TEST(SkinProgress, TheBotAnswersBothSkinOffers) {
    // The test taps nothing: the bar can only appear once the bot has answered the offer. The
    // item's type then tells the answers apart, since a declined skin has become a currency item.
    for (bool fill : {true, false}) {
        HarnessOptions o;
        o.bot = true;
        o.adsFill = fill;
        GameHarness h(o);
        GameManager* gm = BootWith(h, 1);
        ASSERT_NE(gm, nullptr);
        ShopManager* shop = gm->shopManager.get();
        const int skin = FirstPlaysSkin(*shop);
        // The bot declines when it finds no video, so with fill one must be ready before the offer
        // opens.
        if (fill) {
            ASSERT_TRUE(h.StepUntil([gm] { return gm->CheckForRvOrHighValueAdAvailable(); }, 30));
        }
        WinPanel* w = gm->winPanel.get();
        w->ShowBanner({3, 100, 1.0f, true, 0});
        ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("rewardMultiplier"); }, 40)) << fill;
        EXPECT_EQ(shop->IsSkinUnlocked(skin), fill);
        EXPECT_EQ(shop->shopItems[static_cast<size_t>(skin)].data.itemType,
                  fill ? ShopItemType::PlaysUnlockable : ShopItemType::CurrencyUnlockable);
    }
    for (bool fill : {true, false}) {
        HarnessOptions o;
        o.bot = true;
        o.adsFill = fill;
        GameHarness h(o);
        GameManager* gm = BootWith(h, 4);
        ASSERT_NE(gm, nullptr);
        const int trial = gm->shopManager->trialSkinIndex;
        ASSERT_GE(trial, 0);
        if (fill) {
            ASSERT_TRUE(h.StepUntil([gm] { return gm->CheckForRvOrHighValueAdAvailable(); }, 30));
        }
        // Marks the run as a skin trial by hand instead of playing one. ShowResultScreen is used
        // here, not ShowBanner, because the keep-the-skin popup comes before the result screen.
        gm->run.isHoleSkinTrialActive = true;
        gm->ShowResultScreen({3, 100, 1.0f, true, 0});
        ASSERT_TRUE(h.IsShown("trialHoleSkinClaimPanel"));
        // The result background shows only after the popup has been answered, so waiting for it
        // waits for the bot.
        ASSERT_TRUE(h.StepUntil([&h] { return h.IsShown("resultBackground"); }, 40)) << fill;
        EXPECT_EQ(gm->shopManager->IsSkinUnlocked(trial), fill);
    }
}
