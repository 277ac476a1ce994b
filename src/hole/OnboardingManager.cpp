#include "hole/OnboardingManager.h"

#include "services/SaveManager.h"

namespace gp {

void OnboardingManager::Awake() { sessionsWithoutUpgrade = SaveManager::LoadInt(KEY_SESSIONS_WITHOUT_UPGRADE, 0); }

bool OnboardingManager::IsOnboardingDone() const { return SaveManager::LoadInt(KEY_ONBOARDING, 0) >= upgradeButtonCount; }

void OnboardingManager::IncrementSessionsWithoutUpgrade() {
    if (hasUpgradedThisSession) return;
    sessionsWithoutUpgrade += 1;
    SaveManager::SaveInt(KEY_SESSIONS_WITHOUT_UPGRADE, sessionsWithoutUpgrade);
}

void OnboardingManager::ResetSessionsWithoutUpgrade() {
    hasUpgradedThisSession = true;
    CheckForOnboarding();
}

void OnboardingManager::ResetSessionsWithoutUpgradePlayerPref() {
    sessionsWithoutUpgrade = 0;
    SaveManager::SaveInt(KEY_SESSIONS_WITHOUT_UPGRADE, 0);
}

}  // namespace gp
