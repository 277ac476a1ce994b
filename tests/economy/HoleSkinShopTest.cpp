// The hole-skin shop through the real game: the catalogue, "ShopData" and its
// migration, the four unlock kinds, the screen's taps, and the worn skin on
// the hole.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "economy/CurrencyManager.h"
#include "economy/ShopManager.h"
#include "hole/PlayerController.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/HoleOpening.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/ScreenStack.h"
#include "platform/ui/UIFind.h"
#include "platform/ui/UIScreen.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// A preset save entry is an object whose single key names the stored type, so Int and Long differ
// only in that key.
nlohmann::json Int(int64_t v) {
    return {{"int", v}};
}
nlohmann::json Long(int64_t v) {
    return {{"long", v}};
}
// A returning player at `level` for whom the start screen shows the shop.
nlohmann::json Player(int level, int64_t gems) {
    // Only the level and the gems vary. The 500 coins are fixed so that a test can show gem
    // purchases leave them alone.
    return {{"level", Int(level)},  {"Level0", Int(1)},      {"IsFirstLaunch", Int(0)},     {"GameSessions", Int(10)},
            {"Onboarding", Int(3)}, {"UnlockPlays", Int(3)}, {"DiamondsOwned", Long(gems)}, {"CoinsOwned", Long(500)}};
}
// Returns null when the start screen is not reached within 5 s, so callers assert on the result
// before using it. The save is preset first because the boot reads it.
GameManager* BootAt(GameHarness& h, const nlohmann::json& save) {
    h.PresetSave(save);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    h.Step(2);
    // Offers of the level start (the boss offer) are declined first.
    for (int i = 0; i < 5 && ScreenStack::Top(); ++i) {
        // Each round gives the offer 2 s before declining it and half a second to go away. The
        // limit of five rounds keeps a screen that will not close from hanging the test.
        h.StepSeconds(2);
        ScreenStack::Back();
        h.StepSeconds(0.5);
    }
    return GameManager::gm;
}
// Callers must replace their manager pointer with the result and fetch the shop from it again,
// since pointers taken before belong to the earlier run.
GameManager* Relaunch(GameHarness& h) {
    h.Relaunch();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    h.Step(2);
    // Offers of the level start (the boss offer) are declined first.
    for (int i = 0; i < 5 && ScreenStack::Top(); ++i) {
        h.StepSeconds(2);
        ScreenStack::Back();
        h.StepSeconds(0.5);
    }
    return GameManager::gm;
}
// Reads the saved text, not the shop in memory, so it shows what would survive a restart. With no
// matching record it returns JSON null, which callers test with is_null().
nlohmann::json SavedRecord(GameHarness& h, const std::string& uid) {
    auto j = nlohmann::json::parse(h.Save().GetString(ShopManager::KEY_SHOPDATA).value_or("{}"), nullptr, false);
    for (const auto& r : j.value("shopItems", nlohmann::json::array()))
        if (r.value("UID", "") == uid) return r;
    return nullptr;
}
int64_t Gems(GameManager* gm) {
    return gm->diamondManager->GetTotalCurrencyOwned();
}
// Taps open the shop on the skin's tab; true when its card is on screen.
bool OpenOn(GameHarness& h, ShopManager& shop, int index) {
    // index must be a valid catalogue position, as it is used unchecked below. A failed tap is
    // reported with the reason the button could not be reached, which a bare false would hide.
    if (!h.Tap("holeSkinShop")) {
        ADD_FAILURE() << "no shop button: " << UIFind::WhyNotTappable("holeSkinShop");
        return false;
    }
    h.StepSeconds(0.4);
    const int tab = shop.shopItems[static_cast<size_t>(index)].tabIndex;
    // The tab is tapped only when another one is open, since the wanted card may already be on the
    // active tab.
    if (tab != shop._activeTab) {
        if (!h.Tap("shopTab" + std::to_string(tab))) return false;
    }
    h.StepSeconds(0.6);
    const std::string card = "skinCard_" + shop.shopItems[static_cast<size_t>(index)].data.UID;
    if (!h.IsShown(card)) ADD_FAILURE() << UIFind::WhyNotTappable(card);
    return h.IsShown(card);
}
}  // namespace

TEST(HoleSkinShop, TheCatalogueHasEveryKindAndPlainlyDifferentSkins) {
    // The catalogue is loaded directly, without booting a game, so a fault in the data shows up
    // here by itself.
    std::vector<ShopItem> items;
    std::vector<ShopTab> tabs;
    ASSERT_TRUE(ShopManager::LoadCatalogue("shop/hole_skins.json", items, tabs));
    EXPECT_GE(items.size(), 16u);
    EXPECT_GE(tabs.size(), 2u);
    // Each set collects one property. insert().second is false when the value is already there, so
    // a repeat fails at the skin that brings it.
    std::set<ShopItemType> kinds;
    std::set<std::string> uids, models;
    std::set<std::tuple<float, float, float>> fills;
    for (const ShopItem& item : items) {
        kinds.insert(item.data.itemType);
        EXPECT_TRUE(uids.insert(item.data.UID).second) << item.data.UID;
        EXPECT_FALSE(item.nameKey.empty()) << item.data.UID;
        // The default look is let off the model and fill checks, but its UID has been checked for
        // repeats by this point.
        if (item.data.UID == "Classic") continue;
        // Every other skin has its own model on the rim and its own fill.
        EXPECT_TRUE(models.insert(item.look.model).second) << item.data.UID;
        // Alpha is left out of the comparison: two fills that differ only in opacity would count
        // as the same colour.
        const glm::vec4 f = item.look.holeMat.fill;
        EXPECT_TRUE(fills.insert({f.r, f.g, f.b}).second) << item.data.UID;
        EXPECT_TRUE(Assets::ReadText("models/HoleSkins/" + item.look.model + ".json"))
            << item.data.UID << " has no model file";
    }
    EXPECT_EQ(kinds.size(), 4u);
    EXPECT_TRUE(items[0].data.isUnlocked) << "the default look is owned from the start";
}

// Must show: the gem skin bought by taps, paid exactly, saved, worn, and still
// worn and owned after a relaunch.
TEST(HoleSkinShop, BuyingAGemSkinByTapsChargesItsPriceAndSurvivesARelaunch) {
    GameHarness h;
    GameManager* gm = BootAt(h, Player(2, 300));
    ASSERT_NE(gm, nullptr);
    ShopManager* shop = gm->shopManager.get();
    const int crown = shop->IndexOf("Crown");
    ASSERT_GE(crown, 0);
    // The price is read from the catalogue, so it may change without breaking this test as long as
    // it stays within the 300 gems given above.
    const int64_t price = shop->shopItems[static_cast<size_t>(crown)].data.unlockCost;
    ASSERT_TRUE(OpenOn(h, *shop, crown));
    EXPECT_TRUE(h.IsShown("shopGemBalance"));
    ASSERT_TRUE(h.Tap("skinCard_Crown"));
    h.StepSeconds(0.5);
    EXPECT_EQ(Gems(gm), 300 - price);
    EXPECT_EQ(SavedRecord(h, "Crown").value("isUnlocked", false), true);
    // The save stores the worn skin as its position in the catalogue, not its UID. Buying also
    // puts the skin on, so no second tap is needed.
    EXPECT_EQ(h.Save().GetInt(ShopManager::KEY_ACTIVEITEM), crown);
    EXPECT_EQ(gm->pc->dressedSkinIndex, crown);
    ASSERT_TRUE(h.Tap("shopCloseButton"));
    h.StepSeconds(0.5);
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_TRUE(h.IsShown("holeSkinShop"));

    gm = Relaunch(h);
    ASSERT_NE(gm, nullptr);
    // From here the shop is reached through the new gm; the local shop pointer belongs to the run
    // before the relaunch.
    EXPECT_TRUE(gm->shopManager->IsSkinUnlocked(crown));
    EXPECT_EQ(gm->shopManager->activeItemIndex, crown);
    EXPECT_EQ(gm->pc->dressedSkinIndex, crown);
    EXPECT_EQ(Gems(gm), 300 - price);
}

TEST(HoleSkinShop, TooFewGemsOpensTheGemsOfferAndChargesNothing) {
    GameHarness h;
    // 10 gems are fewer than the skin's price, so the tap must lead to the offer instead of a
    // purchase.
    GameManager* gm = BootAt(h, Player(2, 10));
    ASSERT_NE(gm, nullptr);
    ShopManager* shop = gm->shopManager.get();
    const int crown = shop->IndexOf("Crown");
    ASSERT_TRUE(OpenOn(h, *shop, crown));
    ASSERT_TRUE(h.Tap("skinCard_Crown"));
    h.StepSeconds(0.5);
    EXPECT_EQ(Gems(gm), 10);
    EXPECT_FALSE(shop->IsSkinUnlocked(crown));
    EXPECT_TRUE(h.IsShown("_RVPanel"));
}

// The re-lock fault: a level skin earned on a later level stays owned when an
// earlier level is played again and after a relaunch.
TEST(HoleSkinShop, ALevelSkinEarnedLaterStaysUnlocked) {
    GameHarness h;
    // Level 11 is past the skin's level 9, so the boot itself has to unlock it.
    GameManager* gm = BootAt(h, Player(11, 0));
    ASSERT_NE(gm, nullptr);
    const int donut = gm->shopManager->IndexOf("Donut");
    ASSERT_EQ(gm->shopManager->shopItems[static_cast<size_t>(donut)].data.unlocksAtLevel, 9);
    EXPECT_TRUE(gm->shopManager->IsSkinUnlocked(donut));
    gm->shopManager->SetActiveItem(donut);
    // Level 3 is below 9, so after the relaunch the level rule alone would leave the skin locked.
    // Only the saved record can keep it owned.
    SaveManager::SaveInt("level", 3);  // an earlier level, replayed
    gm = Relaunch(h);
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->shopManager->IsSkinUnlocked(donut));
    EXPECT_EQ(gm->shopManager->activeItemIndex, donut);
    EXPECT_EQ(gm->pc->dressedSkinIndex, donut);
    // A level skin not reached yet is still locked, and unlocks after its level.
    const int flower = gm->shopManager->IndexOf("Flower");
    const int at = gm->shopManager->shopItems[static_cast<size_t>(flower)].data.unlocksAtLevel;
    // The boundary is strict: with the saved level equal to unlocksAtLevel the skin is still
    // locked, and one level more unlocks it. The skin opens once its level has been passed, not
    // when it is reached.
    SaveManager::SaveInt("level", at);
    gm = Relaunch(h);
    EXPECT_FALSE(gm->shopManager->IsSkinUnlocked(flower));
    SaveManager::SaveInt("level", at + 1);
    gm = Relaunch(h);
    EXPECT_TRUE(gm->shopManager->IsSkinUnlocked(flower));
}

TEST(HoleSkinShop, SavedDataMigratesByUidAndVersion) {
    // Four records for four outcomes: Lava is old and locked, Candy old and owned, Galaxy has the
    // current version 1 with two videos watched, and Gone has no skin in the catalogue.
    nlohmann::json saved = {
        {"shopItems",
         {{{"itemType", 1}, {"isUnlocked", false}, {"UID", "Lava"}, {"unlockCost", 999}, {"version", 0.0}},
          {{"itemType", 1}, {"isUnlocked", true}, {"UID", "Candy"}, {"unlockCost", 5}, {"version", 0.0}},
          {{"itemType", 2},
           {"isUnlocked", false},
           {"UID", "Galaxy"},
           {"RVsWatched", 2},
           {"RVsNeededToUnlock", 3},
           {"version", 1.0}},
          {{"itemType", 1}, {"isUnlocked", true}, {"UID", "Gone"}, {"version", 1.0}}}}};
    nlohmann::json save = Player(2, 0);
    // The shop's data is stored as one string that itself holds JSON, hence the dump.
    save["ShopData"] = {{"string", saved.dump()}};
    GameHarness h;
    GameManager* gm = BootAt(h, save);
    ASSERT_NE(gm, nullptr);
    ShopManager* shop = gm->shopManager.get();
    const ShopItemData& lava = shop->shopItems[static_cast<size_t>(shop->IndexOf("Lava"))].data;
    // The saved price of 999 gives way to the catalogue's 60, and the record's version moves from
    // 0 to 1.
    EXPECT_EQ(lava.unlockCost, 60) << "a locked record takes the new configuration";
    EXPECT_EQ(lava.version, 1.0f);
    const ShopItemData& candy = shop->shopItems[static_cast<size_t>(shop->IndexOf("Candy"))].data;
    EXPECT_TRUE(candy.isUnlocked) << "an owned record stays owned";
    // An owned record keeps its saved price of 5 as well; only its version is brought up to date.
    EXPECT_EQ(candy.unlockCost, 5);
    EXPECT_EQ(candy.version, 1.0f);
    const ShopItemData& galaxy = shop->shopItems[static_cast<size_t>(shop->IndexOf("Galaxy"))].data;
    EXPECT_EQ(galaxy.RVsWatched, 2) << "same version: the saved record as it was";
    // Gone can be looked up only in the save, as the shop's own list follows the catalogue.
    EXPECT_FALSE(SavedRecord(h, "Gone").is_null()) << "a record of a removed skin stays";
    EXPECT_FALSE(SavedRecord(h, "Neon").is_null()) << "a new skin is appended";
}

TEST(HoleSkinShop, BadSavedDataFallsBackWithoutLosingIt) {
    struct Case {
        // The first case has text that cannot be parsed. The other two have a readable but empty
        // list and an active index beyond either end of the catalogue, 99 and -3.
        nlohmann::json shopData;
        int activeItem;
        const char* log;
    } cases[] = {
        {{{"string", "{not json"}}, 0, "Saved shop data is unreadable"},
        {{{"string", R"({"shopItems":[]})"}}, 99, "is not in the catalogue"},
        {{{"string", R"({"shopItems":[]})"}}, -3, "is not in the catalogue"},
    };
    for (const Case& c : cases) {
        nlohmann::json save = Player(2, 0);
        save["ShopData"] = c.shopData;
        save["ActiveItem"] = Int(c.activeItem);
        GameHarness h;
        // The captured log is emptied for each case; the last two expect the same message, and the
        // earlier one would otherwise satisfy the later.
        Log::ClearCaptured();
        GameManager* gm = BootAt(h, save);
        ASSERT_NE(gm, nullptr) << c.log;
        EXPECT_TRUE(Log::Contains(c.log)) << c.log;
        // Whatever was wrong with the save, the player ends up wearing entry 0, the look that is
        // owned from the start.
        EXPECT_EQ(gm->shopManager->activeItemIndex, 0);
        EXPECT_EQ(gm->pc->dressedSkinIndex, 0);
        // Only the unparsable case has active item 0, so this picks it out. Its raw text must be
        // kept under a key of its own, where the shop's next save does not overwrite it.
        if (c.activeItem == 0) {
            EXPECT_EQ(h.Save().GetString("ShopDataUnreadable").value_or(""), "{not json");
        }
    }
}

TEST(HoleSkinShop, VideoSkinsUnlockAfterTheirVideos) {
    // The first pass uses Galaxy with the catalogue's 3 videos. The second turns Hacker into a
    // video skin by tuning, which also sets its count to 2.
    for (bool hackerByVideo : {false, true}) {
        HarnessOptions o;
        o.tuning = {{"B_HOLE_HACKER_SKINS_RV_BASED", hackerByVideo}, {"I_HOLE_HACKER_SKINS_RVS_REQUIRED", 2}};
        GameHarness h(o);
        GameManager* gm = BootAt(h, Player(2, 0));
        ASSERT_NE(gm, nullptr);
        ShopManager* shop = gm->shopManager.get();
        const int index = shop->IndexOf(hackerByVideo ? "Hacker" : "Galaxy");
        // A reference, not a copy: the loop below watches RVsWatched change in the shop's own
        // entry.
        const ShopItem& item = shop->shopItems[static_cast<size_t>(index)];
        const int needed = item.data.RVsNeededToUnlock;
        EXPECT_EQ(needed, hackerByVideo ? 2 : 3);
        ASSERT_TRUE(OpenOn(h, *shop, index));
        EXPECT_EQ(h.Text("skinCard_" + item.data.UID + "VideoText"), "0/" + std::to_string(needed));
        for (int i = 0; i < needed; ++i) {
            EXPECT_FALSE(shop->IsSkinUnlocked(index));
            // Each video needs a ready advert, so the loop waits for one before every click.
            ASSERT_TRUE(h.StepUntil([gm] { return gm->CheckForRvOrHighValueAdAvailable(); }, 20));
            shop->ItemClicked(index);
            // The count must go up by exactly one per video: 1, 2 and then 3 for Galaxy. The skin
            // is checked to be still locked before each of them.
            ASSERT_TRUE(h.StepUntil([&] { return item.data.RVsWatched == i + 1; }, 40)) << i;
            h.StepSeconds(0.5);
        }
        EXPECT_TRUE(shop->IsSkinUnlocked(index));
        // The last video both unlocks the skin and puts it on.
        EXPECT_EQ(shop->activeItemIndex, index);
        EXPECT_EQ(Gems(gm), 0);
    }
}

// The single-item view pages through the skins; its currency button charges
// the skin's gem price (it once unlocked for free, testing coins).
TEST(HoleSkinShop, TheSingleItemViewPagesAndChargesGems) {
    GameHarness h;
    GameManager* gm = BootAt(h, Player(2, 100));
    ASSERT_NE(gm, nullptr);
    ShopManager* shop = gm->shopManager.get();
    ASSERT_TRUE(h.Tap("holeSkinShop"));
    h.StepSeconds(0.4);
    ASSERT_TRUE(h.Tap("shopSingleViewButton"));
    h.StepSeconds(0.4);
    EXPECT_EQ(shop->_currentItemIndex, 0);
    EXPECT_TRUE(h.IsShown("singleSelectedButton"));
    EXPECT_FALSE(h.IsShown("singlePreviousButton"));
    const int lava = shop->IndexOf("Lava");
    // Pages forward one skin at a time from entry 0. Every tap is asserted, so a button that stops
    // working ends the test instead of looping forever.
    while (shop->_currentItemIndex < lava) {
        ASSERT_TRUE(h.Tap("singleNextButton"));
        h.StepSeconds(0.4);
    }
    // The skin in view and the skin worn are saved and tracked apart: paging moves the first and
    // leaves the second at 0.
    EXPECT_EQ(h.Save().GetInt(ShopManager::KEY_CURRENTITEM), lava);
    EXPECT_EQ(shop->activeItemIndex, 0);
    EXPECT_TRUE(shop->spawnedPreview);
    EXPECT_EQ(shop->_previewIndex, lava) << "the stand shows the skin in view, not the worn one";
    EXPECT_TRUE(h.IsShown("singleCurrencyButton"));
    EXPECT_NE(h.Text("singleCurrencyButton").find("60"), std::string::npos);
    ASSERT_TRUE(h.Tap("singleCurrencyButton"));
    h.StepSeconds(0.4);
    // 100 gems less the price of 60 leaves 40.
    EXPECT_EQ(Gems(gm), 40);
    EXPECT_EQ(gm->coinManager->GetTotalCurrencyOwned(), 500) << "gem skins never take coins";
    EXPECT_TRUE(shop->IsSkinUnlocked(lava));
    EXPECT_TRUE(h.IsShown("singleSelectedButton"));
    // A level skin shows its level and does nothing.
    const int spikes = shop->IndexOf("Spikes");
    // Only the next button is used, so this skin has to come after Lava in the catalogue.
    while (shop->_currentItemIndex < spikes) {
        ASSERT_TRUE(h.Tap("singleNextButton"));
        h.StepSeconds(0.4);
    }
    EXPECT_EQ(h.Text("singleLevelLockedButton"), "UNLOCKS AT LEVEL 4");
    EXPECT_EQ(shop->_previewIndex, spikes);
    // The stack answers with the decline: back, then close.
    ASSERT_EQ(ScreenStack::Top(), shop->_singleScreen.get());
    EXPECT_TRUE(ScreenStack::Back());
    h.StepSeconds(0.4);
    ASSERT_EQ(ScreenStack::Top(), shop->_shopScreen.get());
    // Lava was put on when it was bought, so closing the view moves the stand from Spikes back to
    // it.
    EXPECT_EQ(shop->_previewIndex, lava) << "out of the view, the stand shows the worn skin again";
    EXPECT_EQ(shop->_shopScreen->DefaultAnswer(true, false), "shopCloseButton");
}

// Wearing a skin dresses the hole (rim model, fill, ring) and applies its
// perks once; going back to the default look removes the model.
TEST(HoleSkinShop, TheWornSkinDressesTheHoleAndAppliesItsPerksOnce) {
    GameHarness h;
    GameManager* gm = BootAt(h, Player(2, 0));
    ASSERT_NE(gm, nullptr);
    ShopManager* shop = gm->shopManager.get();
    PlayerController* pc = gm->pc.get();
    // The speed and the fill are noted before any skin goes on, as the later checks compare
    // against them.
    const float speed = pc->speed;
    const glm::vec4 defaultFill = pc->opening->shaftColor;
    const int galaxy = shop->IndexOf("Galaxy");
    // Set by hand to skip the videos, which have a test of their own.
    shop->shopItems[static_cast<size_t>(galaxy)].data.isUnlocked = true;
    shop->SetActiveItem(galaxy);
    // The skin is looked for two frames after the change, and its removal below gets the same two
    // frames.
    h.Step(2);
    ASSERT_TRUE(pc->spawnedSkin);
    EXPECT_TRUE(pc->spawnedSkin_EOL);
    EXPECT_NE(pc->opening->shaftColor, defaultFill);
    EXPECT_GT(pc->opening->rimWidth, pc->defaultRingWidth);
    const float perk = shop->shopItems[static_cast<size_t>(galaxy)].skinPerks.speedPerk;
    EXPECT_FLOAT_EQ(pc->speed, speed + perk);
    // Wearing the same skin again must take its old perk off before adding it, or not add it at
    // all; otherwise the speed would be speed + 2 * perk.
    shop->SetActiveItem(galaxy);
    EXPECT_FLOAT_EQ(pc->speed, speed + perk) << "the same perk twice adds it once";
    shop->SetActiveItem(0);
    h.Step(2);
    EXPECT_FALSE(pc->spawnedSkin);
    EXPECT_FLOAT_EQ(pc->opening->rimWidth, pc->defaultRingWidth);
    // Back at the starting speed, so taking a skin off removes its perk along with the model.
    EXPECT_FLOAT_EQ(pc->speed, speed);
}
