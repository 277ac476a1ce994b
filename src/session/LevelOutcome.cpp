/*
 * Turns the end of a round into saved progress, analytics and a pay-out. ShowEndScreen settles win
 * or loss and marks the round done, then RoundEnd waits out the delay, works out the coins, shows
 * the result and, after a win, moves the level on. LoadBonusRewardScreen is the shorter
 * counterpart for bonus levels. The result screens only show an amount; GrantCoins pays it, once,
 * and its routine ends by restarting the game. All of them share the run state on GameManager, so
 * the order in which it is written and read matters.
 */
#include "session/LevelOutcome.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "menus/LevelMenuManager.h"
#include "menus/RatingManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "rewards/StarSystem.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/AudioManager.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp {

namespace {
// With no menu present a level counts as ordinary. Callers use this to keep custom play out of the
// completed and failed events, the attempt count and the upgrade reset.
bool IsCustomLevel() {
    return LevelMenuManager::instance && LevelMenuManager::instance->isCustomLevel;
}
bool StarsOn() {
    return ABTest::instance && ABTest::instance->is_star_system_active;
}
// A won level: the menu learns it was cleared, and a better result is kept.
void RecordStars(GameManager& g, LevelManager* lm) {
    // Has to run before IncreaseLevel, because the stars are recorded under the level number still
    // current.
    StarSystem* stars = g.starSystem.get();
    if (!stars) return;
    const int level = lm ? lm->level : 0;
    if (LevelMenuManager* menu = g.levelMenuManager.get()) {
        menu->SetClearedLevel(level, stars->previouslyEarnedStars);
        // Skipped when the level just won is the highest unlocked one; the loss branch of RoundEnd
        // makes the same test.
        if (level != LevelManager::GetMaxUnlockedLevel()) menu->UpdateMenuStatus(true);
    }
    if (stars->HasImprovedScore()) stars->SaveCurrentLevelStars();
}
// Money: nearest integer, halves to the even neighbour.
int64_t RoundMoney(double v) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. NaN and infinity become 0, since
    // converting them to an integer is undefined.
    return std::isfinite(v) ? static_cast<int64_t>(std::nearbyint(v)) : 0;
}
// No interstitial right before the rating popup is due.
bool RatingAllowsInterstitial() {
    return !RatingManager::Instance || RatingManager::Instance->CanShowInterstitial();
}
}  // namespace

std::vector<int> LevelOutcome::LoadRewards() const {
    if (ABTest::instance) {
        // Exceptions are off, so malformed text yields a value that is not an object and falls
        // through to the session's own table. Entries that are not integers are dropped and later
        // ones move up: [10, "x", 30] becomes [10, 30]. A list left empty also falls through.
        auto j = nlohmann::json::parse(ABTest::instance->levelwise_rewards, nullptr, false);
        if (j.is_object() && j.contains("rewardsList") && j["rewardsList"].is_array()) {
            std::vector<int> out;
            for (const auto& v : j["rewardsList"])
                if (v.is_number_integer()) out.push_back(v.get<int>());
            if (!out.empty()) return out;
        }
    }
    GameManager* g = gm.get();
    return g ? g->rewardsList : std::vector<int>{};
}

void LevelOutcome::ShowEndScreen(bool win, float delay, float multiplier) {
    GameManager* g = gm.get();
    // The first call of a round wins: isRoundDone is set below, and later calls stop here.
    if (!g || g->run.isRoundDone) return;
    if (AudioManager::instance) AudioManager::instance->ChangeBgMusic(false, delay);
    // Placement 1 shows the ad here, ahead of the result; placement 2 waits until the coins are
    // paid in GrantCoinsRoutine.
    if (ABTest::instance && ABTest::instance->interstitial_placement == 1 && AdvertController::instance &&
        RatingAllowsInterstitial())
        AdvertController::instance->ShowInterstitial("BossFightEnd");
    SetActive(g->weaponsPanel, false);
    SetActive(g->skipEndOfLevelButton, false);
    g->run.isRoundDone = true;
    // Kept to one decimal, so 1.26 becomes 1.3. The coins are worked out from this value, while
    // the result screen receives the multiplier as passed in.
    g->run.percentCompleted = std::nearbyint(multiplier * 10.0f) / 10.0f;
    g->run.isWin = win;
    if (StarsOn())
        if (StarSystem* stars = g->starSystem.get()) stars->SaveStarData();
    PlayerController* p = g->pc.get();
    // Level 0 counts as won whatever the caller passed, with the power raised to the full
    // requirement. That is why RoundEnd below is given run.isWin and not `win`.
    if (g->run.isLevel0) {
        g->run.isWin = true;
        if (p) p->totalPower = static_cast<float>(g->run.powerRequiredForThisLevel);
    }
    const std::string L = std::to_string(g->run.visualLevelNumber);
    const std::string A = std::to_string(g->LevelAttempts());
    GameAnalytics::Design("EOL:SkipButtonUsed:Level_" + L + ":Attempt_" + A, g->SkippedBossBattle() ? 1.0f : 0.0f);
    // Cleared only after the event above has read it, or a skipped boss battle would be reported
    // as 0.
    g->SetSkippedBossBattle(false);
    GameAnalytics::Design("Level:" + L + "_Attempt:" + A, std::floor(g->PercentOfTarget()));
    StartRoutine(RoundEnd(g->run.isWin, delay, multiplier));
}

Routine LevelOutcome::RoundEnd(bool win, float delay, float multiplier) {
    co_await Seconds(delay);
    // Looked up after the wait, as the session may be gone by then.
    GameManager* g = gm.get();
    if (!g) co_return;
    // The result screen stands alone: the march's next-weapon card leaves.
    if (EolManager* eol = g->eolManager.get()) SetActive(eol->unlockHolder, false);
    const int L = g->run.visualLevelNumber;
    const int A = g->LevelAttempts();
    LevelManager* lm = g->levelManager.get();
    std::vector<int> table = LoadRewards();
    g->rewardsList = table;
    // The table is read at the pattern index; an index past its end takes its last entry.
    int idx = lm ? lm->levelIndex - 1 : 0;
    // With three entries, levelIndex 1 reads entry 0 and levelIndex 7 reads entry 2. The empty
    // case must be tested first, since the upper bound of the clamp would then be -1.
    int entry = table.empty() ? 0 : table[static_cast<size_t>(std::clamp(idx, 0, static_cast<int>(table.size()) - 1))];
    if (win) {
        // -1 stands for a round without a revive.
        if (g->run.percentBeforeRevive != -1)
            GameAnalytics::Design("Level:" + std::to_string(L) + "_Attempt:" + std::to_string(A) + "_Revive:",
                                  static_cast<float>(g->run.percentBeforeRevive));
        if (!IsCustomLevel()) {
            GameAnalytics::LevelCompleted(L);
            GameAnalytics::Design("Levels:Attempts:" + std::to_string(L), static_cast<float>(A));
            const auto& marks = g->levelsAttributionEvents;
            if (std::find(marks.begin(), marks.end(), L) != marks.end())
                GameAnalytics::Attribution("Level_achieved_" + std::to_string(L));
            // A failed try saves the next attempt number, so a win on the first attempt has
            // nothing to delete here. The events above use A, read before the key goes.
            if (A > 1) SaveManager::DeleteKey(GameManager::KEY_LEVELATTEMPTS);
        }
        if (StarsOn()) RecordStars(*g, lm);
        // Upgrades are reset after an ordinary win, but kept on custom levels and while
        // slideLevels is on.
        for (IncrementalUpgrade* u : {g->timerUpgrade.get(), g->sizeUpgrade.get(), g->powerUpgrade.get()})
            if (u && !IsCustomLevel() && !(ABTest::instance && ABTest::instance->slideLevels)) u->ResetUpgrade();
        if (OnboardingManager* o = g->onboardingManager.get()) o->ResetSessionsWithoutUpgradePlayerPref();
        // Level 0 has its own multiplier and reward. Elsewhere a percentCompleted of 1.3 with a
        // table entry of 50 pays 65.
        float m = g->run.isLevel0 ? g->level0_multiplier : g->run.percentCompleted;
        int R = g->run.isLevel0 ? g->level0_reward : entry;
        if (g->run.isLevel0) SetActive(g->hud.coinCounter, true);
        int64_t coins = RoundMoney(static_cast<double>(m * static_cast<float>(R)));
        // The gems the marcher picked up on a diamond level are shown with the coins.
        EolManager* eol = g->eolManager.get();
        PlayerStickman* man = eol ? eol->_playerStickman.get() : nullptr;
        double gems = man ? static_cast<double>(man->gemsCollected) : 0;
        g->ShowResultScreen({L, static_cast<double>(coins), multiplier, true, gems});
        // Comes last, since the star record and the table index above belong to the level just
        // won. A loss does not move the level on.
        if (lm) lm->IncreaseLevel();
    } else {
        if (!IsCustomLevel()) {
            GameAnalytics::LevelFailed(L);
            g->SetLevelAttempts(A + 1);
        }
        if (StarsOn() && lm && lm->level != LevelManager::GetMaxUnlockedLevel())
            if (LevelMenuManager* menu = g->levelMenuManager.get()) menu->UpdateMenuStatus(true);
        // A loss still pays for progress: 0.4 of an entry of 100 gives 40 coins. ShowEndScreen
        // turns level 0 into a win, so its special values are not needed here.
        int64_t coins = RoundMoney(static_cast<double>(g->run.percentCompleted * static_cast<float>(entry)));
        g->ShowResultScreen({L, static_cast<double>(coins), multiplier, false, 0});
    }
}

void LevelOutcome::CalculateMoneyEarned() {
    GameManager* g = gm.get();
    CurrencyManager* coins = g ? g->coinManager.get() : nullptr;
    PlayerController* p = g ? g->pc.get() : nullptr;
    if (!coins || !p) return;
    // Bonus levels pay a weapon's bonusScore, others its coin value. Weapons that no longer exist
    // are skipped.
    for (const Ref<Weapon>& r : p->collectedWeapons)
        if (Weapon* w = r.get())
            coins->UpdateCurrency(g->run.isBonusLevel ? w->bonusScore : w->collectibleCoinsValue, false, true, false);
}

void LevelOutcome::LoadBonusRewardScreen() {
    GameManager* g = gm.get();
    if (!g) return;
    const std::string L = std::to_string(g->run.visualLevelNumber);
    if (!IsCustomLevel()) {
        GameAnalytics::LevelCompleted(g->run.visualLevelNumber);
        GameAnalytics::Design("Levels:Attempts:" + L, 1);
        GameAnalytics::Design("Rank:" + L + ":True:Bonus", 0);
    }
    // A bonus round counts as a win only with the star system on, and its level is then marked
    // cleared with 0 stars.
    g->run.isWin = false;
    LevelManager* lm0 = g->levelManager.get();
    if (ABTest::instance && ABTest::instance->is_star_system_active) {
        g->run.isWin = true;
        if (LevelMenuManager* menu = g->levelMenuManager.get()) menu->SetClearedLevel(lm0 ? lm0->level : 0, 0);
    }
    if (Text* t = g->hud.bonusLevelText.get()) t->gameObject()->SetActive(false);
    LevelManager* lm = g->levelManager.get();
    if (lm) lm->MarkBonusLevelComplete();
    int64_t earned = g->coinManager ? g->coinManager->GetCurrentLevelEarnings() : 0;
    // The result carries -1 in place of a level number, and the amount is what the level earned,
    // not an entry of the reward table.
    g->ShowResultScreen({-1, static_cast<double>(earned), 1, false, 0});
    // Kept after SetClearedLevel, which needs the number of the bonus level itself.
    if (lm) lm->IncreaseLevel();
    if (OnboardingManager* o = g->onboardingManager.get()) o->ResetSessionsWithoutUpgradePlayerPref();
}

void LevelOutcome::GrantCoins(int64_t value) {
    // One pay-out per round: a second tap or a late reward must not pay twice.
    if (_coinsGranted) {
        Log::Warning("Coins of this round already granted; " + std::to_string(value) + " more refused");
        return;
    }
    // Set before the routine starts, so a second call during its two seconds of waiting is already
    // refused.
    _coinsGranted = true;
    StartRoutine(GrantCoinsRoutine(value));
}

Routine LevelOutcome::GrantCoinsRoutine(int64_t value) {
    co_await Seconds(0.5);
    GameManager* g = gm.get();
    if (!g) co_return;
    if (CurrencyManager* c = g->coinManager.get()) c->SpawnCoins2D(glm::vec3(0), value);
    co_await Seconds(1.5);
    // The wait may have outlasted the session, so the earlier pointer is not reused.
    g = gm.get();
    if (!g) co_return;
    if (ABTest::instance && ABTest::instance->interstitial_placement == 2 && AdvertController::instance &&
        RatingAllowsInterstitial())
        AdvertController::instance->ShowInterstitial("LevelEnd");
    // Written before the restart, so that the new start finds it in the save. This happens after
    // each pay-out, not just that of level 0.
    SaveManager::SaveInt(GameManager::KEY_LEVEL0, 1);
    g->RestartGame();
}

}  // namespace gp
