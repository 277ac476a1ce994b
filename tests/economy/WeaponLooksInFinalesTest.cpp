// The look chosen in the weapon shop through the finales: the weapons in the
// marcher's hand and in flight, the shots at the giant, and both weapon-unlock
// cards show it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "boss/BossBattle.h"
#include "economy/WeaponsShop.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "platform/core/GameObject.h"
#include "platform/render/ModelRenderer.h"
#include "platform/ui/Image.h"
#include "services/ABTest.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Owns and wears card `card` of every set, as a player who bought them all would.
bool ChooseEverywhere(int card) {
    GameManager* gm = GameManager::gm;
    WeaponsShop* shop = gm ? gm->weaponShopManager.get() : nullptr;
    if (!shop || shop->skinSets.empty()) return false;
    for (size_t s = 0; s < shop->skinSets.size(); ++s) {
        shop->skinSets[s].setItems[static_cast<size_t>(card)].data.isUnlocked = true;
        shop->SetActiveItem(static_cast<int>(s), card);
    }
    return true;
}

// The looks the finale's weapons show on screen now.
void CollectLooks(std::set<int>& into) {
    for (ModelRenderer* r : ModelRenderer::All()) {
        GameObject* go = r->gameObject();
        Transform* parent = go->transform.parent();
        if (!r->enabled() || !go->activeInHierarchy() || !parent || parent->gameObject()->name != "weaponLook")
            continue;
        if (auto* v = parent->gameObject()->GetComponent<SkinVariants>()) into.insert(v->shown);
    }
}
}  // namespace

TEST(WeaponLooksInFinales, TheMarchThrowsAndUnlocksInTheChosenLook) {
    HarnessOptions o;
    o.bot = true;
    o.adsFill = false;
    GameHarness h(o);
    h.PresetSave({{"level", {{"int", 2}}}, {"Level0", {{"int", 1}}}, {"Onboarding", {{"int", 3}}}});
    h.Boot();
    ASSERT_TRUE(h.StepUntil([] { return ABTest::instance != nullptr; }, 2));
    ABTest::instance->boss_battle_needs_rv = true;  // unclaimed, the level ends in the march
    ASSERT_TRUE(h.StepUntil([] { return ChooseEverywhere(2); }, 5));
    std::set<int> looks;
    bool thrown = false;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            CollectLooks(looks);
            GameManager* gm = GameManager::gm;
            EolManager* eol = gm ? gm->eolManager.get() : nullptr;
            thrown = thrown || (eol && eol->_playerStickman && eol->_playerStickman->visualsThrown > 0);
            return h.FindEvent("Level:3_Attempt:") != nullptr;
        },
        120));
    EXPECT_TRUE(thrown);
    EXPECT_EQ(looks, std::set<int>{2}) << "in the hand and in flight, only the crazy look";
    // The next-weapon card shows the kind's picture in its chosen look.
    EolManager* eol = GameManager::gm->eolManager.get();
    GameObject* icon = eol->unlockDataPerLevel.at(static_cast<size_t>(eol->_unlockIndex)).icon.get();
    ASSERT_NE(icon, nullptr);
    std::string picture;
    for (Image* img : icon->GetComponentsInChildren<Image>(true))
        if (img->gameObject() != icon) picture = img->sprite;
    EXPECT_EQ(picture.rfind("model:WeaponPicture_", 0), 0u) << picture;
    EXPECT_EQ(picture.substr(picture.size() - 2), "_2") << picture;
    // So does the model on each weapon button.
    for (const Ref<Image>& disc : GameManager::gm->weaponButtonIcons) {
        ASSERT_TRUE(disc);
        for (Image* img : disc->gameObject()->GetComponentsInChildren<Image>(true))
            if (img != disc.get()) EXPECT_EQ(img->sprite.substr(img->sprite.size() - 2), "_2") << img->sprite;
    }
}

TEST(WeaponLooksInFinales, TheGiantIsShotAndTheUnlockShownInTheChosenLook) {
    HarnessOptions o;
    o.bot = true;
    GameHarness h(o);
    h.Boot();
    ASSERT_TRUE(h.StepUntil([] { return ChooseEverywhere(1); }, 5));
    ASSERT_TRUE(h.StepUntilEvent("FTUE:AfterPlayableTutorial", 120));
    BossBattle* b = GameManager::gm->bossBattleManager.get();
    ASSERT_NE(b, nullptr);
    std::set<int> looks;
    ASSERT_TRUE(h.StepUntil(
        [&] {
            CollectLooks(looks);
            return h.IsShown("_weaponUnlockedPanel");
        },
        60));
    EXPECT_EQ(looks, std::set<int>{1}) << "every shot at the giant in the realistic look";
    EXPECT_TRUE(h.IsShown("unlockModel_ShotgunShellPicture"));
    EXPECT_EQ(h.Find("unlockModel_ShotgunShellPicture")->GetComponent<Image>()->sprite,
              "model:WeaponPicture_ShotgunShell_1");
}
