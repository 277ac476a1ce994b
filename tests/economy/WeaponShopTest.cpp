// The weapon skin shop through the real game: card pictures held only while
// it is open, the three looks on the weapons of the level, and the unlocks.
#include <gtest/gtest.h>

#include <string>

#include "economy/CurrencyManager.h"
#include "economy/WeaponsShop.h"
#include "hole/Weapon.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScreenStack.h"
#include "platform/ui/UIScreen.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
nlohmann::json Int(int64_t v) {
    return {{"int", v}};
}
nlohmann::json Player(int level, int64_t gems) {
    return {
        {"level", Int(level)},  {"Level0", Int(1)},      {"IsFirstLaunch", Int(0)},          {"GameSessions", Int(10)},
        {"Onboarding", Int(3)}, {"UnlockPlays", Int(3)}, {"DiamondsOwned", {{"long", gems}}}};
}
GameManager* BootAt(GameHarness& h, const nlohmann::json& save) {
    h.PresetSave(save);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    for (int i = 0; i < 5 && ScreenStack::Top(); ++i) {
        h.StepSeconds(2);
        ScreenStack::Back();
        h.StepSeconds(0.5);
    }
    h.Step(2);
    return GameManager::gm;
}
// The variant shown on the first weapon of the level at `level`, or -1.
int ShownOn(GameManager* gm, int level) {
    for (const Ref<Weapon>& w : gm->levelManager->totalWeapons)
        if (w && w->level == level && w->_skins) return w->_skins->shown;
    return -1;
}
}  // namespace

TEST(WeaponShop, PicturesAreHeldOnlyWhileTheShopIsOpen) {
    GameHarness h;
    GameManager* gm = BootAt(h, Player(4, 0));
    ASSERT_NE(gm, nullptr);
    WeaponsShop* shop = gm->weaponShopManager.get();
    const int before = SpriteSet::LoadedCount();
    ASSERT_TRUE(h.Tap("weaponShop"));
    h.StepSeconds(0.4);
    EXPECT_TRUE(shop->IsOpen());
    EXPECT_EQ(SpriteSet::LoadedCount(), before + 3);
    EXPECT_FALSE(shop->skinSets[0].setItems[1].itemImage->sprite.empty());
    ASSERT_TRUE(h.Tap("weaponShopCloseButton"));
    h.StepSeconds(0.4);
    EXPECT_EQ(SpriteSet::LoadedCount(), before);
    for (int i = 0; i < 50; ++i) {
        shop->OpenShop();
        h.Step(2);
        shop->CloseShop();
        h.Step(15);
    }
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_EQ(SpriteSet::LoadedCount(), before);
    EXPECT_TRUE(shop->skinSets[0].setItems[1].itemImage->sprite.empty());
}

TEST(WeaponShop, SetsOpenWithTheirLevel) {
    GameHarness h;
    GameManager* gm = BootAt(h, Player(4, 0));
    ASSERT_NE(gm, nullptr);
    WeaponsShop* shop = gm->weaponShopManager.get();
    ASSERT_EQ(shop->skinSets.size(), 11u);
    EXPECT_TRUE(shop->skinSets[4]._isUnlocked) << "highest level 4 + 1 reaches a set of level 5";
    EXPECT_FALSE(shop->skinSets[5]._isUnlocked);
    shop->ItemClicked(5, 0);
    EXPECT_EQ(shop->skinSets[5].activeItemIndex, 0) << "an unavailable set takes no taps";
}

// Choosing a look dresses the weapons of that kind at once, is saved at once,
// and is what the weapons wear after a relaunch.
TEST(WeaponShop, AChosenLookIsWornByTheWeaponsAndKept) {
    GameHarness h;
    GameManager* gm = BootAt(h, Player(4, 100));
    ASSERT_NE(gm, nullptr);
    WeaponsShop* shop = gm->weaponShopManager.get();
    int set = -1;
    for (int s = 0; s < 5 && set < 0; ++s)
        if (ShownOn(gm, shop->skinSets[static_cast<size_t>(s)]._weaponLevel) == 0) set = s;
    ASSERT_GE(set, 0) << "a weapon of an open set in the level";
    const int level = shop->skinSets[static_cast<size_t>(set)]._weaponLevel;
    const int64_t price = shop->skinSets[static_cast<size_t>(set)].setItems[1].data.unlockCost;
    shop->ItemClicked(set, 1);
    EXPECT_EQ(gm->diamondManager->GetTotalCurrencyOwned(), 100 - price);
    EXPECT_EQ(ShownOn(gm, level), 1);
    EXPECT_EQ(h.Save().GetInt(shop->skinSets[static_cast<size_t>(set)].KEY_ACTIVE_ITEM), 1);
    h.Relaunch();
    ASSERT_TRUE(h.StepUntil([&h] { return h.AtStartScreen(); }, 5));
    h.Step(2);
    gm = GameManager::gm;
    EXPECT_EQ(gm->weaponShopManager->skinSets[static_cast<size_t>(set)].activeItemIndex, 1);
    EXPECT_EQ(ShownOn(gm, level), 1);
}

TEST(WeaponShop, GemCardsAndTheRealisticSwap) {
    struct Case {
        int64_t gems;
        bool swap;
        bool bought;
        int shown;  // the child model the weapons show
    } cases[] = {{3, false, true, 2}, {2, false, false, 0}, {0, true, false, 1}};
    for (const Case& c : cases) {
        HarnessOptions o;
        o.tuning = {{"B_WEAPON_SKIN_REALISTIC_IS_DEFAULT", c.swap}};
        GameHarness h(o);
        GameManager* gm = BootAt(h, Player(4, c.gems));
        ASSERT_NE(gm, nullptr);
        WeaponsShop* shop = gm->weaponShopManager.get();
        // Set 1's crazy card is a video card sold for 3 gems.
        ASSERT_TRUE(shop->skinSets[1].setItems[2]._isTemporarilyGemBased);
        shop->ItemClicked(1, 2);
        EXPECT_EQ(shop->skinSets[1].setItems[2].data.isUnlocked, c.bought) << c.gems;
        EXPECT_EQ(gm->diamondManager->GetTotalCurrencyOwned(), c.bought ? 0 : c.gems);
        if (!c.bought) EXPECT_TRUE(h.IsShown("_RVPanel")) << "short of gems: the gems offer";
        // A model asked for its first look shows the realistic one under the swap.
        for (const Ref<Weapon>& w : gm->levelManager->totalWeapons)
            if (w && w->_skins && w->level == shop->skinSets[1]._weaponLevel) {
                EXPECT_EQ(w->_skins->shown, c.shown) << c.gems;
                break;
            }
    }
}

// A weapon's looks are made as they are first shown: one child per look worn
// so far, only the chosen one active, the original model hidden.
TEST(WeaponLooks, AreMadeWhenFirstShownAndOnlyTheChosenOneShows) {
    Engine engine;
    GameObject* model = GameObject::Create("model");
    auto* base = model->AddComponent<ModelRenderer>();
    base->parts.resize(2);
    SkinVariants* v = SkinVariants::Dress(model);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(base->enabled());
    auto shown = [&] {
        std::string out;
        for (Transform* c : model->transform.children())
            out += c->gameObject()->name + (c->gameObject()->activeSelf() ? "+ " : "- ");
        return out;
    };
    const std::string plain = SkinVariants::LookOf(0) == 0 ? "Skin_Default" : "Skin_Realistic";
    EXPECT_EQ(shown(), plain + "+ ");
    v->AssignSkin(2);
    EXPECT_EQ(shown(), plain + "- Skin_Crazy+ ");
    EXPECT_EQ(model->transform.Find("Skin_Crazy")->gameObject()->GetComponent<ModelRenderer>()->parts.size(), 3u)
        << "the crazy look adds its party ball";
    v->AssignSkin(0);
    v->AssignSkin(7);  // no such look: nothing changes
    EXPECT_EQ(shown(), plain + "+ Skin_Crazy- ");
    EXPECT_EQ(v->shown, SkinVariants::LookOf(0));
    EXPECT_EQ(SkinVariants::Dress(model), v) << "dressing twice keeps the first looks";
}
