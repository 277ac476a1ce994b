// Weapon buttons, and the round-end names the finales call.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "economy/CurrencyManager.h"
#include "economy/IncrementalUpgrade.h"
#include "economy/WeaponsShop.h"
#include "hole/OnboardingManager.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "menus/LevelMenuManager.h"
#include "platform/core/Log.h"
#include "platform/core/Saturate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ConfettiBurst.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "rewards/WinPanel.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "services/AudioManager.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "session/LevelOutcome.h"
#include "session/WeaponPicture.h"

namespace gp {

namespace {
// The button's fifth child covers a weapon not yet collected.
GameObject* CoverOf(Button* b) {
    // A null button gives a null cover, so callers need to test only the result.
    Transform* c = b ? b->transform().GetChild(4) : nullptr;
    return c ? c->gameObject() : nullptr;
}
}  // namespace

// ------------------------------------------------------------ weapon buttons

void GameManager::DetermineAvailableWeapons() {
    // Weapon levels count from 1 and button rows from 0, so a weapon of level 3 shows
    // weaponButtons[2]. The set folds several weapons of one level into a single row.
    std::set<int> rows;
    if (LevelManager* lm = levelManager.get())
        for (const Ref<Weapon>& w : lm->totalWeapons)
            if (w) rows.insert(w->level - 1);
    // Both outcomes are written, so buttons left on by an earlier level are hidden again. With no
    // level manager the set is empty and the whole row is hidden.
    for (size_t i = 0; i < weaponButtons.size(); ++i)
        if (Button* b = weaponButtons[i].get()) b->gameObject()->SetActive(rows.count(static_cast<int>(i)) > 0);
}

void GameManager::WeaponsOfEachType(int weaponLevel) {
    int row = weaponLevel - 1;
    // Level 0 gives row -1. The range check has to come before the cast to size_t, which would
    // turn -1 into a huge index.
    if (row < 0 || row >= static_cast<int>(run.weaponsCount.size())) {
        Log::Warning("Weapon level " + std::to_string(weaponLevel) + " has no row; not counted");
        return;
    }
    // The tally made here is what EnableWeaponsButtons reads to decide which buttons to open.
    run.weaponsCount[static_cast<size_t>(row)] += 1;
    for (size_t i = 0; i < weaponCount.size() && i < run.weaponsCount.size(); ++i)
        if (Text* t = weaponCount[i].get()) t->text = std::to_string(run.weaponsCount[i]);
}

void GameManager::EnableWeaponsButtons() {
    SetActive(weaponsPanel, true);
    ABTest* tuning = ABTest::instance;
    int stored = levelManager ? levelManager->level : 1;
    // The configured starting level is lowered by one before the comparison: a setting of 5 lets
    // the button show from a stored level of 4. The attempt count must reach its own threshold as
    // well.
    bool skip = tuning && tuning->skipEndOfLevelButton &&
                stored >= Sat::Sub(tuning->SkipEndOfLevelButtonStartingLevel(), 1) &&
                LevelAttempts() >= tuning->SkipEndOfLevelButtonStartingAttempt();
    SetActive(skipEndOfLevelButton, skip);
    for (size_t i = 0; i < weaponButtons.size() && i < run.weaponsCount.size(); ++i) {
        Button* b = weaponButtons[i].get();
        // A kind with no weapons collected is passed over, not switched off: its button and cover
        // keep the state they already had.
        if (!b || run.weaponsCount[i] <= 0) continue;
        b->interactable = true;
        if (GameObject* cover = CoverOf(b)) cover->SetActive(false);
    }
    // Each button shows its kind in the look the weapon shop has chosen.
    if (WeaponsShop* shop = weaponShopManager.get()) {
        // Sprites are looked up and used between LoadSets and UnloadSets, so any new use of `sp`
        // belongs inside that pair.
        shop->LoadSets(false);
        for (size_t i = 0; i < weaponButtonIcons.size(); ++i)
            if (Image* icon = weaponButtonIcons[i].get()) {
                // A null result leaves the icon's present sprite and colour alone.
                if (const SpriteSet::Sprite* sp = shop->ButtonSprite(static_cast<int>(i))) {
                    icon->sprite = sp->sprite;
                    icon->color = sp->colour;
                }
                // The model on the disc wears the chosen look too.
                const WeaponKind& kind = WeaponKinds::Row(static_cast<int>(i));
                const std::string picture = WeaponPictureSprite(kind, ChosenWeaponVariant(kind));
                // The search can return the icon itself, so the loop skips it; otherwise the
                // picture would replace the button sprite set just above.
                if (!picture.empty())
                    for (Image* img : icon->gameObject()->GetComponentsInChildren<Image>(true))
                        if (img != icon) img->sprite = picture;
            }
        shop->UnloadSets();
    }
}

// Takes the weapon's own level, counted from 1, not a button row. It reaches the weapons listed in
// totalWeapons at the time of the call.
void GameManager::UpdateSkin(int weaponLevel, int skinIndex) {
    if (LevelManager* lm = levelManager.get())
        for (const Ref<Weapon>& w : lm->totalWeapons)
            if (w && w->level == weaponLevel) w->AssignSkin(skinIndex);
}

std::string GameManager::FetchWeaponByType(WeaponType type) const {
    // The first entry of the type wins; a type with no entry gives an empty string.
    for (const WeaponData& d : weaponData)
        if (d.type == type) return d.weaponPrefab;
    return {};
}

// --------------------------------------------------------------- round end
// LevelOutcome does the work; these are the names the finales and screens call.

std::vector<int> GameManager::LoadRewards() const {
    // Without an outcome object the session's own rewardsList is the answer. The void calls below
    // do nothing in that case.
    return outcome ? outcome->LoadRewards() : rewardsList;
}
void GameManager::ShowEndScreen(bool win, float delay, float multiplier) {
    if (LevelOutcome* o = outcome.get()) o->ShowEndScreen(win, delay, multiplier);
}
void GameManager::CalculateMoneyEarned() {
    if (LevelOutcome* o = outcome.get()) o->CalculateMoneyEarned();
}
void GameManager::LoadBonusRewardScreen() {
    if (LevelOutcome* o = outcome.get()) o->LoadBonusRewardScreen();
}
void GameManager::GrantCoins(int64_t value) {
    if (LevelOutcome* o = outcome.get()) o->GrantCoins(value);
}

void GameManager::ShowConfetti() {
    // Bonus confetti drifts slowly over the reward.
    if (run.isBonusLevel) confettiGravity = 0.025f;
    // The effect object is switched on for losses too; only the cannons below depend on a win.
    SetActive(confettiFx, true);
    // Wins throw it over the result; the "well done" of a loss does not.
    if (GameObject* c = confettiFx.get(); c && run.isWin)
        if (auto* burst = c->GetComponent<ConfettiBurst>()) {
            // A bonus win pulls the pieces down at 500 instead of 1800, a little over a quarter as
            // hard.
            burst->gravity = run.isBonusLevel ? 500.0f : 1800.0f;
            burst->Cannons({1080, 1920}, 60);
        }
}

void GameManager::SetCanvasPos() {
    // This also clears the 0.025 that ShowConfetti sets on a bonus level, so calling it afterwards
    // loses that value.
    winCanvasPlaneDistance = 0.1f;
    confettiGravity = 0;
}

}  // namespace gp
