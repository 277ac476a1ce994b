#include "hole/OnboardingManager.h"

#include "platform/core/Saturate.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"

namespace gp {

void OnboardingManager::Awake() {
    sessionsWithoutUpgrade = SavedCounter::Load(KEY_SESSIONS_WITHOUT_UPGRADE);
}

bool OnboardingManager::IsOnboardingDone() const { return SaveManager::LoadInt(KEY_ONBOARDING, 0) >= upgradeButtonCount; }

void OnboardingManager::IncrementSessionsWithoutUpgrade() {
    if (hasUpgradedThisSession) return;
    sessionsWithoutUpgrade = Sat::Increment(sessionsWithoutUpgrade);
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
