// Stars per level and the level menu that replays earlier levels with them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "boss/BossBattle.h"
#include "menus/LevelMenuManager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/SaveFile.h"
#include "platform/ui/RectTransform.h"
#include "rewards/StarSystem.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
nlohmann::json Int(int v) {
    return {{"int", v}};
}
nlohmann::json Str(const std::string& v) {
    return {{"string", v}};
}
// Entries 0..n-1, `stars[i]` each; entry 0 unlocked.
std::string StarJson(const std::vector<int>& stars) {
    LevelStars ls;
    for (size_t i = 0; i < stars.size(); ++i) ls.starInfo.push_back({i == 0, stars[i], static_cast<int>(i)});
    return ls.ToJson();
}
nlohmann::json Player(int level, const std::string& starData) {
    nlohmann::json save = {{"level", Int(level)},
                           {"Level0", Int(1)},
                           {"IsFirstLaunch", Int(0)},
                           {"GameSessions", Int(10)},
                           {"Onboarding", Int(3)},
                           {"UnlockPlays", Int(3)},
                           {"TutorialLevelComplete", {{"bool", true}}},
                           {"StarEnabled", {{"bool", true}}},
                           {"CurrentBossLevel", Int(level)},
                           {"BossLevelActive", Int(0)}};
    if (!starData.empty()) save["StarData"] = Str(starData);
    return save;
}
HarnessOptions StarsOn() {
    HarnessOptions o;
    o.tuning = {{"B_STAR_SYSTEM", true}};
    return o;
}
GameManager* BootAt(GameHarness& h, const nlohmann::json& save) {
    h.PresetSave(save);
    h.Boot();
    if (!h.StepUntil([&h] { return h.AtStartScreen(); }, 5)) return nullptr;
    h.Step(2);
    return GameManager::gm;
}
// Waits for the next level load to reach its start screen.
GameManager* NextLoad(GameHarness& h, int loads) {
    if (!h.StepUntil(
            [&h, loads] { return GameManager::gm && GameManager::gm->loadCount() == loads + 1 && h.AtStartScreen(); },
            10))
        return nullptr;
    h.Step(2);
    return GameManager::gm;
}
}  // namespace

// The star queries stay inside the list, a damaged "StarData" keeps the
// player's progress, and a 0% star is refused.
TEST(StarSystem, QueriesAndBadInputKeepProgress) {
    HarnessOptions o = StarsOn();
    o.tuning["I_STAR_SYSTEM_PERCENT_1"] = 0;
    GameHarness h(o);
    GameManager* gm = BootAt(h, Player(4, "{\"starInfo\": [{\"isUnlocked\": \"yes\"}]"));
    ASSERT_NE(gm, nullptr);
    StarSystem* s = gm->starSystem.get();
    EXPECT_EQ(h.Save().GetString("StarData.unreadable"), "{\"starInfo\": [{\"isUnlocked\": \"yes\"}]");
    // Levels 0..3 passed count three stars (3 is a bonus level: none), level 4 is new.
    ASSERT_EQ(s->levelStars.starInfo.size(), 5u);
    EXPECT_EQ(s->GetCollectedStarsInLevel(0), 3);
    EXPECT_EQ(s->GetCollectedStarsInLevel(2), 3);
    EXPECT_EQ(s->GetCollectedStarsInLevel(3), 0);
    EXPECT_EQ(s->GetCollectedStarsInLevel(4), 0);
    EXPECT_EQ(s->GetCollectedStarsInLevel(5), 0) << "one past the list";
    EXPECT_EQ(s->GetCollectedStarsInLevel(-1), 0);
    EXPECT_EQ(s->GetStarsRequiredForLevel(1), 0) << "the first level has none before it";
    EXPECT_EQ(s->GetStarsRequiredForLevel(3), s->levelStars.starInfo[1].starsRequiredToPlayNextLevel);
    EXPECT_EQ(s->GetStarsRequiredForLevel(6), 999);
    EXPECT_FALSE(s->IsLevelUnlocked(0));
    s->UnlockLevel(5);
    EXPECT_TRUE(s->IsLevelUnlocked(5));
    EXPECT_EQ(s->GetAllCollectedStars(), 9);
    EXPECT_EQ(s->GetStarPercent(0), 30) << "a 0% star falls back to its default";
    ASSERT_TRUE(gm->bossBattleManager);
    gm->run.powerRequiredForThisLevel = 1000;
    gm->bossBattleManager->CalculateWeaponDamage();
    EXPECT_FLOAT_EQ(gm->bossBattleManager->_currentHp, 300) << "the boss's health follows the first star";
    // The stars sit at their percentages of the bar.
    ASSERT_EQ(s->_stars.size(), 3u);
    const float w = s->starParentWidth;
    const float at[] = {w * 0.3f, w * 0.6f, w};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(s->_stars[static_cast<size_t>(i)]._starRect->GetComponent<RectTransform>()->anchoredPosition.x,
                        at[i]);
    // One gain from 20% to 70% lights star 1 and then star 2.
    s->UpdateStars(2);
    EXPECT_EQ(s->GetCollectedStars(), 2);
    EXPECT_TRUE(s->_stars[0]._starSprite_Active->activeSelf());
    EXPECT_TRUE(s->_stars[1]._starSprite_Active->activeSelf());
    EXPECT_FALSE(s->_stars[2]._starSprite_Active->activeSelf());
}

// A player who began before the star system: passed levels get three stars.
TEST(StarSystem, PlayersFromBeforeTheStarsGetThreePerPassedLevel) {
    GameHarness h(StarsOn());
    nlohmann::json save = Player(5, "");
    save["StarEnabled"] = {{"bool", false}};
    GameManager* gm = BootAt(h, save);
    ASSERT_NE(gm, nullptr);
    const auto& list = gm->starSystem->levelStars.starInfo;
    ASSERT_EQ(list.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[static_cast<size_t>(i)].starsEarned, i == 3 ? 0 : 3) << i;
    EXPECT_EQ(list[5].starsEarned, 0);
    EXPECT_FALSE(list[5].isUnlocked);
}

// At level 6, level 2 is replayed from the menu: through the scene loader,
// once, without advancing progress; its stars only ever improve; the next
// normal level is 6 again.
TEST(LevelMenu, ReplayingAnEarlierLevelCountsOnceAndOnlyImprovesStars) {
    GameHarness h(StarsOn());
    GameManager* gm = BootAt(h, Player(6, StarJson({3, 3, 2, 0, 3, 1, 0})));
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(h.IsShown("levelMenuButton"));
    ASSERT_TRUE(h.Tap("levelMenuButton"));
    h.StepSeconds(0.5);
    ASSERT_TRUE(h.IsShown("levelMenuPanel"));
    LevelMenuManager* menu = gm->levelMenuManager.get();
    ASSERT_EQ(menu->_allLevelItems.size(), 8u) << "L + 2 buttons";
    EXPECT_TRUE(menu->_allLevelItems[6]._isUnlocked);
    EXPECT_FALSE(menu->_allLevelItems[7]._isUnlocked);
    EXPECT_TRUE(menu->_allLevelItems[3].isBonus);
    EXPECT_EQ(menu->_allLevelItems[2].starsShown, 2);
    EXPECT_TRUE(h.IsShown("levelButton8Lock"));
    EXPECT_EQ(h.Text("levelMenuStarsCount"), "STARS: 12");
    // A locked button ignores taps.
    menu->LevelItemClicked(7);
    EXPECT_EQ(SaveManager::LoadInt("CustomLevel", -1), -1);

    int loads = gm->loadCount();
    ASSERT_TRUE(h.Tap("levelButton3"));
    h.Step(1);
    EXPECT_EQ(h.Save().GetBool("ShouldShowMenu"), false);
    gm = NextLoad(h, loads);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->levelManager->level, 2);
    EXPECT_TRUE(gm->levelMenuManager->isCustomLevel);
    EXPECT_EQ(h.Save().GetInt("CustomLevel"), -1) << "the choice is used once";

    // A poorer replay keeps the best and does not advance the progress.
    gm->starSystem->UpdateStars(1);
    gm->ShowEndScreen(true, 0, 1.0f);
    h.StepSeconds(1);
    EXPECT_EQ(gm->starSystem->GetCollectedStarsInLevel(2), 2);
    EXPECT_EQ(h.Save().GetInt("level"), 6);
    EXPECT_EQ(h.Save().GetInt("PreviouslyEarnedStars"), 2);
    EXPECT_EQ(h.Save().GetInt("ClearedCustomLevel").value_or(-1), -1);

    // The next normal level is 6 again.
    loads = gm->loadCount();
    gm->RestartGame();
    gm = NextLoad(h, loads);
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->levelManager->level, 6);
    EXPECT_FALSE(gm->levelMenuManager->isCustomLevel);

    // A better replay raises the best, and the next home screen flies the new star.
    gm->levelMenuManager->LevelButtonClicked(3);
    loads = gm->loadCount();
    gm = NextLoad(h, loads);
    ASSERT_NE(gm, nullptr);
    ASSERT_EQ(gm->levelManager->level, 2);
    gm->starSystem->UpdateStars(3);
    gm->ShowEndScreen(true, 0, 1.0f);
    h.StepSeconds(1);
    EXPECT_EQ(gm->starSystem->GetCollectedStarsInLevel(2), 3);
    EXPECT_EQ(h.Save().GetInt("ClearedCustomLevel"), 2);
    loads = gm->loadCount();
    gm->RestartGame();
    ASSERT_TRUE(h.StepUntil([loads] { return GameManager::gm && GameManager::gm->loadCount() == loads + 1; }, 10));
    ASSERT_TRUE(h.StepUntil([] { return GameManager::gm->levelMenuManager->rewardAnimationRunning; }, 5));
    EXPECT_EQ(GameManager::gm->levelMenuManager->_tempStarCount, 1);
    ASSERT_TRUE(h.StepUntil([] { return !GameManager::gm->levelMenuManager->rewardAnimationRunning; }, 10));
    EXPECT_EQ(h.Save().GetInt("ClearedCustomLevel"), -1);
    EXPECT_EQ(GameManager::gm->levelManager->level, 6);
}
