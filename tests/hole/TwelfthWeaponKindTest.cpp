// A twelfth weapon kind that exists only as data: a fixture folder adds its
// row to the weapon table, its template and a level that holds it, and the
// real game plays it through the hole, its button, the march and the boss.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "boss/BossBattle.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "hole/WeaponKinds.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFind.h"
#include "services/ABTest.h"
#include "services/AudioManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/TemplateLibrary.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
constexpr int kLaser = 11;  // the fixture's row
constexpr int kPlaced = 6;  // Lasers in the fixture's level

std::string FixtureDir() {
    return std::filesystem::weakly_canonical(std::string(GULPORA_ASSET_DIR) + "/../tests/fixtures/twelfth_weapon")
        .string();
}

HarnessOptions WithFixture() {
    HarnessOptions o;
    o.extraAssetsDir = FixtureDir();
    o.adsFill = false;  // the bot declines the boss offer
    o.bot = true;
    return o;
}

bool Shown(const std::string& name) {
    UIElement e = UIFind::ByName(name);
    return e && e.gameObject->activeInHierarchy();
}

std::string CountLabel() {
    Text* t = GameManager::gm ? GameManager::gm->weaponCount.at(kLaser).get() : nullptr;
    return t ? t->text : "";
}

// Boots into level 2 (the fixture's level) and checks that the table, the
// template and the level came from the fixture.
void BootAndCheckTheKind(GameHarness& h) {
    h.Boot();
    ASSERT_TRUE(h.StepUntil([] { return ABTest::instance != nullptr; }, 2));
    ABTest::instance->boss_battle_needs_rv = true;  // unclaimed levels march; a paid one fights
    ASSERT_TRUE(h.StepUntil([] { return GameManager::gm && GameManager::gm->run.canStartGameplay; }, 5));
    ASSERT_EQ(WeaponKinds::Count(), 12);
    EXPECT_EQ(WeaponKinds::Row(kLaser).name, "Laser");
    ASSERT_NE(TemplateLibrary::Find("Laser"), nullptr);
    GameManager* gm = GameManager::gm;
    ASSERT_EQ(gm->run.weaponsCount.size(), 12u);
    ASSERT_EQ(gm->weaponButtons.size(), 12u);
    // The session handed the row's sounds to the audio manager.
    ASSERT_NE(AudioManager::instance, nullptr);
    EXPECT_EQ(AudioManager::instance->weaponAudioData.size(), 12u);
    int placed = 0;
    for (const Ref<Weapon>& w : gm->levelManager->totalWeapons) placed += w && w->level == kLaser + 1 ? 1 : 0;
    EXPECT_EQ(placed, kPlaced);
}

// The bot plays the hole until every Laser is counted in its row and on its button.
void SwallowTheLasers(GameHarness& h) {
    bool counted = h.StepUntil([] { return GameManager::gm->run.weaponsCount[kLaser] == kPlaced; }, 40);
    ASSERT_TRUE(counted) << "counted " << GameManager::gm->run.weaponsCount[kLaser];
    EXPECT_EQ(CountLabel(), std::to_string(kPlaced));
}
}  // namespace

TEST(TwelfthWeaponKind, IsSwallowedCountedAndFiredInTheMarch) {
    GameHarness h(WithFixture());
    h.PresetSave({{"level", {{"int", 2}}}, {"Level0", {{"int", 1}}}});
    ASSERT_NO_FATAL_FAILURE(BootAndCheckTheKind(h));
    Ref<GameManager> gm = GameManager::gm;
    ASSERT_TRUE(h.StepUntil([&] { return gm->run.started; }, 20));
    ASSERT_FALSE(gm->run.isBossLevel);
    ASSERT_NO_FATAL_FAILURE(SwallowTheLasers(h));

    // The round ends on the timer and the march opens the weapon bar.
    Button* button = gm->weaponButtons[kLaser].get();
    ASSERT_TRUE(button);
    ASSERT_TRUE(h.StepUntil([&] { return button->interactable && Shown("weaponButton_Laser"); }, 90));
    Ref<EolManager> eol = gm->eolManager;
    ASSERT_TRUE(eol);
    ASSERT_TRUE(h.StepUntil([&] { return eol->_playerStickman && eol->_playerStickman->hasEolStarted; }, 30));
    Ref<PlayerStickman> man = eol->_playerStickman;
    // The march fires the row (one visual from its pool per volley of two) and
    // its count runs down on the button.
    ASSERT_TRUE(h.StepUntil([&] { return man->visualsThrown > 0; }, 10));
    EXPECT_EQ(man->_currentWeaponIndex, kLaser);
    ASSERT_TRUE(h.StepUntil([&] { return CountLabel() == "0"; }, 20));
    EXPECT_GE(man->visualsThrown, kPlaced / WeaponKinds::Row(kLaser).march.perVolley);
    ASSERT_TRUE(h.StepUntil([&] { return gm->run.isRoundDone; }, 60));
    bool marched = false;
    for (const auto& n : h.EventNames()) marched = marched || n.rfind("Runner_Levels:", 0) == 0;
    EXPECT_TRUE(marched);
}

TEST(TwelfthWeaponKind, DamagesTheBossWhenHeld) {
    GameHarness h(WithFixture());
    h.PresetSave({{"level", {{"int", 2}}},
                  {"Level0", {{"int", 1}}},
                  {"CurrentBossLevel", {{"int", 2}}},
                  {"BossLevelActive", {{"int", 1}}}});
    ASSERT_NO_FATAL_FAILURE(BootAndCheckTheKind(h));
    Ref<GameManager> gm = GameManager::gm;
    ASSERT_TRUE(gm->run.isBossLevel);
    ASSERT_NO_FATAL_FAILURE(SwallowTheLasers(h));

    ASSERT_TRUE(h.StepUntil([&] { return gm->bossBattleManager && gm->bossBattleManager->_canInteract; }, 90));
    Ref<BossBattle> b = gm->bossBattleManager;
    EXPECT_TRUE(b->canUse[kLaser]);
    EXPECT_GT(b->_damagePerWeapon[kLaser], 0.0f) << "its swallowed power is its damage";
    const float hp = b->_currentHp;
    // The bot holds the one live button: the Laser's.
    ASSERT_TRUE(h.StepUntil([&] { return b->_currentWeaponIndex == kLaser; }, 10));
    EXPECT_EQ(b->_fireRate, WeaponKinds::Row(kLaser).boss.fireRate);
    // Its volleys spend the row two at a time and land as damage.
    ASSERT_TRUE(h.StepUntil([&] { return b->FetchWeaponCount(kLaser) < kPlaced; }, 2));
    ASSERT_TRUE(h.StepUntil([&] { return b->_currentHp < hp; }, 5));
    ASSERT_TRUE(h.StepUntil([&] { return b->isWeaponUsed[kLaser]; }, 10));
    EXPECT_EQ(b->FetchWeaponCount(kLaser), 0);
    EXPECT_EQ(CountLabel(), "0");
}
