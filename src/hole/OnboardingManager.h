#pragma once
// Guides new players; here the counters a level start consults.
#include "platform/core/Component.h"

namespace gp {

class OnboardingManager : public Component {
public:
    static constexpr const char* KEY_ONBOARDING = "Onboarding";
    static constexpr const char* KEY_SESSIONS_WITHOUT_UPGRADE = "SessionsWithoutUpgrade";
    int upgradeButtonCount = 3;
    int sessionsWithoutUpgrade = 0;
    bool hasUpgradedThisSession = false;
    bool powerupOnboardingShown = false;

    void Awake() override;
    bool IsOnboardingDone() const;
    void ShowPowerupOnboarding() { powerupOnboardingShown = true; }
    void CheckForOnboarding() {}
    void IncrementSessionsWithoutUpgrade();
    void ResetSessionsWithoutUpgrade();
    void ResetSessionsWithoutUpgradePlayerPref();
};

}  // namespace gp
