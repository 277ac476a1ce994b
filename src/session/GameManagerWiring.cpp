// How the level session hears the hole: the hole raises events and never
// writes into the session; the session keeps the run's tallies and shows
// what they mean.
#include <algorithm>

#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "menus/LocalizationManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Text.h"
#include "rewards/ChestRewardHandler.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp {

void GameManager::WireHole(PlayerController* hole) {
    pc = hole;
    if (!hole) return;
    // Owned by the session: a listener never outlives it, whichever of the
    // two a reload or a test tears down first.
    hole->OnWeaponSwallowed.Add(this, [this](Weapon& w) { WeaponSwallowed(w); });
    hole->OnWeaponFallen.Add(this, [this](Weapon& w) { WeaponFallen(w); });
    hole->OnWeaponPower.Add(this, [this](int row, float value) {
        if (row >= 0 && row < static_cast<int>(run.weaponWiseDamage.size()))
            run.weaponWiseDamage[static_cast<size_t>(row)] += value;
    });
    hole->OnTargetReached.Add(this, [this] { TargetReached(); });
    hole->OnTrialSkinPicked.Add(this, [this] { run.isHoleSkinTrialActive = true; });
    hole->OnKeyCollected.Add(this, [this](glm::vec3 at) {
        if (ChestRewardHandler* chest = chestRewardHandler.get()) chest->CollectKey(at);
    });
}

void GameManager::WeaponSwallowed(Weapon& w) {
    WeaponsOfEachType(w.level);
    auto& eaten = run.weaponsEaten[w.gameObject()->name];
    if (std::find(eaten.begin(), eaten.end(), &w) == eaten.end()) eaten.push_back(&w);
}

void GameManager::WeaponFallen(Weapon& w) {
    if (LevelManager* lm = levelManager.get()) {
        auto& left = lm->weapons;
        left.erase(std::remove(left.begin(), left.end(), &w), left.end());
    }
    CheckForLevelComplete();
}

void GameManager::TargetReached() {
    run.targetPowerReached = true;
    if (GameObject* holder = hud.progressBarHolder.get()) {
        DOScale(holder->transform, 1.2f, 0.15f).SetEase(Ease::Linear);
        DOScale(holder->transform, 1.0f, 0.15f).SetDelay(0.15f).SetEase(Ease::Linear);
    }
    LevelManager* lm = levelManager.get();
    if (Text* label = lm ? lm->levelAttemptLabel.get() : nullptr) {
        std::string complete = LocalizationManager::Text("Complete");
        label->text = complete.empty() ? "COMPLETE" : complete;
    }
}

void GameManager::ApplySkinPerks() {
    PlayerController* hole = pc.get();
    if (!hole) return;
    SkinPerks perks = hole->InitSkinPerks();
    UpdateTimerPerk(perks.timerPerk);
    UpdateSpeedPerk(perks.speedPerk);
}

}  // namespace gp
