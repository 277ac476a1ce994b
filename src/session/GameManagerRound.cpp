// Weapon buttons, and the end of the round: result, coins, pay-out, reload.
#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "menus/LevelMenuManager.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "rewards/WinPanel.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/AudioManager.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp {

namespace {
// The button's fifth child covers a weapon not yet collected.
GameObject* CoverOf(Button* b) {
    Transform* c = b ? b->transform().GetChild(4) : nullptr;
    return c ? c->gameObject() : nullptr;
}
bool IsCustomLevel() { return LevelMenuManager::instance && LevelMenuManager::instance->isCustomLevel; }
// Money: nearest integer, halves to the even neighbour.
int64_t RoundMoney(double v) { return std::isfinite(v) ? static_cast<int64_t>(std::nearbyint(v)) : 0; }
}  // namespace

// ------------------------------------------------------------ weapon buttons

void GameManager::DetermineAvailableWeapons() {
    std::set<int> rows;
    if (LevelManager* lm = levelManager.get())
        for (Weapon* w : lm->totalWeapons) rows.insert(w->level - 1);
    for (int i = 0; i < kWeaponRows; ++i)
        if (Button* b = weaponButtons[static_cast<size_t>(i)].get()) b->gameObject()->SetActive(rows.count(i) > 0);
}

void GameManager::WeaponsOfEachType(int weaponLevel) {
    int row = weaponLevel - 1;
    if (row < 0 || row >= kWeaponRows) {
        Log::Warning("Weapon level " + std::to_string(weaponLevel) + " has no row; not counted");
        return;
    }
    weaponsCount[static_cast<size_t>(row)] += 1;
    for (int i = 0; i < kWeaponRows; ++i)
        if (Text* t = weaponCount[static_cast<size_t>(i)].get()) t->text = std::to_string(weaponsCount[static_cast<size_t>(i)]);
}

void GameManager::EnableWeaponsButtons() {
    SetActive(weaponsPanel, true);
    ABTest* tuning = ABTest::instance;
    int stored = levelManager ? levelManager->level : 1;
    bool skip = tuning && tuning->skipEndOfLevelButton && stored >= tuning->SkipEndOfLevelButtonStartingLevel() - 1 &&
                LevelAttempts() >= tuning->SkipEndOfLevelButtonStartingAttempt();
    SetActive(skipEndOfLevelButton, skip);
    for (int i = 0; i < kWeaponRows; ++i) {
        Button* b = weaponButtons[static_cast<size_t>(i)].get();
        if (!b || weaponsCount[static_cast<size_t>(i)] <= 0) continue;
        b->interactable = true;
        if (GameObject* cover = CoverOf(b)) cover->SetActive(false);
    }
}

void GameManager::UpdateSkin(int weaponLevel, int skinIndex) {
    if (LevelManager* lm = levelManager.get())
        for (Weapon* w : lm->totalWeapons)
            if (w->level == weaponLevel) w->AssignSkin(skinIndex);
}

std::string GameManager::FetchWeaponByType(WeaponType type) const {
    for (const WeaponData& d : weaponData)
        if (d.type == type) return d.weaponPrefab;
    return {};
}

// --------------------------------------------------------------- round end

std::vector<int> GameManager::LoadRewards() const {
    if (ABTest::instance) {
        auto j = nlohmann::json::parse(ABTest::instance->levelwise_rewards, nullptr, false);
        if (j.is_object() && j.contains("rewardsList") && j["rewardsList"].is_array()) {
            std::vector<int> out;
            for (const auto& v : j["rewardsList"])
                if (v.is_number_integer()) out.push_back(v.get<int>());
            if (!out.empty()) return out;
        }
    }
    return rewardsList;
}

void GameManager::ShowEndScreen(bool win, float delay, float multiplier) {
    if (isRoundDone) return;
    if (AudioManager::instance) AudioManager::instance->ChangeBgMusic(false, delay);
    if (ABTest::instance && ABTest::instance->interstitial_placement == 1 && AdvertController::instance)
        AdvertController::instance->ShowInterstitial("BossFightEnd");
    SetActive(weaponsPanel, false);
    SetActive(skipEndOfLevelButton, false);
    isRoundDone = true;
    percentCompleted = std::nearbyint(multiplier * 10.0f) / 10.0f;
    isWin = win;
    PlayerController* p = pc.get();
    if (isLevel0) {
        isWin = true;
        if (p) p->totalPower = static_cast<float>(powerRequiredForThisLevel);
    }
    const std::string L = std::to_string(visualLevelNumber);
    const std::string A = std::to_string(LevelAttempts());
    GameAnalytics::Design("EOL:SkipButtonUsed:Level_" + L + ":Attempt_" + A, SkippedBossBattle() ? 1.0f : 0.0f);
    SetSkippedBossBattle(false);
    GameAnalytics::Design("Level:" + L + "_Attempt:" + A, std::floor(PercentOfTarget()));
    StartRoutine(RoundEnd(isWin, delay, multiplier));
}

Routine GameManager::RoundEnd(bool win, float delay, float multiplier) {
    co_await Seconds(delay);
    const int L = visualLevelNumber;
    const int A = LevelAttempts();
    LevelManager* lm = levelManager.get();
    std::vector<int> table = LoadRewards();
    rewardsList = table;
    // The table is read at the pattern index; an index past its end takes its last entry.
    int idx = lm ? lm->levelIndex - 1 : 0;
    int entry = table.empty() ? 0 : table[static_cast<size_t>(std::clamp(idx, 0, static_cast<int>(table.size()) - 1))];
    if (win) {
        if (percentBeforeRevive != -1)
            GameAnalytics::Design("Level:" + std::to_string(L) + "_Attempt:" + std::to_string(A) + "_Revive:",
                                  static_cast<float>(percentBeforeRevive));
        if (!IsCustomLevel()) {
            GameAnalytics::LevelCompleted(L);
            GameAnalytics::Design("Levels:Attempts:" + std::to_string(L), static_cast<float>(A));
            if (std::find(levelsAttributionEvents.begin(), levelsAttributionEvents.end(), L) != levelsAttributionEvents.end())
                GameAnalytics::Attribution("Level_achieved_" + std::to_string(L));
            if (A > 1) SaveManager::DeleteKey(KEY_LEVELATTEMPTS);
        }
        for (IncrementalUpgrade* u : {timerUpgrade.get(), sizeUpgrade.get(), powerUpgrade.get()})
            if (u && !IsCustomLevel() && !(ABTest::instance && ABTest::instance->slideLevels)) u->ResetUpgrade();
        if (OnboardingManager* o = onboardingManager.get()) o->ResetSessionsWithoutUpgradePlayerPref();
        float m = isLevel0 ? level0_multiplier : percentCompleted;
        int R = isLevel0 ? level0_reward : entry;
        if (isLevel0) SetActive(hud.coinCounter, true);
        int64_t coins = RoundMoney(static_cast<double>(m * static_cast<float>(R)));
        // The gems the marcher picked up on a diamond level are shown with the coins.
        PlayerStickman* man = eolManager ? eolManager->_playerStickman.get() : nullptr;
        double gems = man ? static_cast<double>(man->gemsCollected) : 0;
        ShowResultScreen(visualLevelNumber, static_cast<double>(coins), multiplier, true, gems);
        if (lm) lm->IncreaseLevel();
    } else {
        if (!IsCustomLevel()) {
            GameAnalytics::LevelFailed(L);
            SetLevelAttempts(A + 1);
        }
        int64_t coins = RoundMoney(static_cast<double>(percentCompleted * static_cast<float>(entry)));
        ShowResultScreen(visualLevelNumber, static_cast<double>(coins), multiplier, false, 0);
    }
}

void GameManager::CalculateMoneyEarned() {
    CurrencyManager* coins = coinManager.get();
    PlayerController* p = pc.get();
    if (!coins || !p) return;
    for (Weapon* w : p->collectedWeapons)
        coins->UpdateCurrency(isBonusLevel ? w->bonusScore : w->collectibleCoinsValue, false, true, false);
}

void GameManager::LoadBonusRewardScreen() {
    const std::string L = std::to_string(visualLevelNumber);
    if (!IsCustomLevel()) {
        GameAnalytics::LevelCompleted(visualLevelNumber);
        GameAnalytics::Design("Levels:Attempts:" + L, 1);
        GameAnalytics::Design("Rank:" + L + ":True:Bonus", 0);
    }
    isWin = false;
    if (ABTest::instance && ABTest::instance->is_star_system_active) isWin = true;
    if (Text* t = hud.bonusLevelText.get()) t->gameObject()->SetActive(false);
    LevelManager* lm = levelManager.get();
    if (lm) lm->MarkBonusLevelComplete();
    int64_t earned = coinManager ? coinManager->GetCurrentLevelEarnings() : 0;
    ShowResultScreen(-1, static_cast<double>(earned), 1, false, 0);
    if (lm) lm->IncreaseLevel();
    if (OnboardingManager* o = onboardingManager.get()) o->ResetSessionsWithoutUpgradePlayerPref();
}

void GameManager::ShowConfetti() {
    // Bonus confetti drifts slowly over the reward.
    if (isBonusLevel) confettiGravity = 0.025f;
    SetActive(confettiFx, true);
}

void GameManager::SetCanvasPos() {
    winCanvasPlaneDistance = 0.1f;
    confettiGravity = 0;
}

void GameManager::GrantCoins(int64_t value) {
    // One pay-out per round: a second tap or a late reward must not pay twice.
    if (_coinsGranted) {
        Log::Warning("Coins of this round already granted; " + std::to_string(value) + " more refused");
        return;
    }
    _coinsGranted = true;
    StartRoutine(GrantCoinsRoutine(value));
}

Routine GameManager::GrantCoinsRoutine(int64_t value) {
    co_await Seconds(0.5);
    if (CurrencyManager* c = coinManager.get()) c->SpawnCoins2D(glm::vec3(0), value);
    co_await Seconds(1.5);
    if (ABTest::instance && ABTest::instance->interstitial_placement == 2 && AdvertController::instance)
        AdvertController::instance->ShowInterstitial("LevelEnd");
    SaveManager::SaveInt(KEY_LEVEL0, 1);
    RestartGame();
}

}  // namespace gp
