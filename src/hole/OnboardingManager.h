#pragma once
// Guides new players through the start screen: one free level of each
// upgrade track on the first levels, then a highlighted affordable upgrade
// after sessions without one (the forced upgrade), and once the magnet
// powerup for free.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class IncrementalUpgrade;
class RectTransform;
class Powerup;

class OnboardingManager : public Component {
public:
    static constexpr const char* KEY_ONBOARDING = "Onboarding";
    static constexpr const char* KEY_ONBOARDING_POWERUP = "OnboardingPowerup";
    static constexpr const char* KEY_SESSIONS_WITHOUT_UPGRADE = "SessionsWithoutUpgrade";
    static constexpr const char* KEY_UPGRADE_FORCED_COUNT = "UpgradeForcedCount";

    // Tracks in onboarding order and the start screen's button of each.
    std::vector<Ref<IncrementalUpgrade>> upgradeButtons;
    std::vector<Ref<RectTransform>> upgradeButtonViews;
    Ref<GameObject> onboardingOverlayPanel, upgradePanel;
    Ref<RectTransform> onboardingOverlayPanelHand;
    Ref<GameObject> powerupOverlayPanel, powerupPanel;
    Ref<RectTransform> powerupOverlayPanelHand;
    Ref<Powerup> magnetPowerup;

    int sessionsWithoutUpgrade = 0;
    bool hasUpgradedThisSession = false;
    bool hasShownForcedUpgrade = false;
    bool completeCurrentUpgradeSet = false;
    std::string tutorialStep = "Tutorial";
    int stepDuration = 0;

    // What the forced-upgrade rule looks at.
    struct ForcedUpgradeInputs {
        int frequency = 1, type = 1, maxTimes = 2, maxLevels = 4;
        int sessionsWithoutUpgrade = 0, forcedCount = 0, levelIndex = 1;
        bool inProgress = false;  // a forced prompt is already up this session
        bool hasCheapest = true;  // some track is below its maximum
        float cheapestCost = 0;
        int64_t coins = 0;
    };
    static bool ShouldForceUpgrade(const ForcedUpgradeInputs& in);
    // The cheapest track not yet at its maximum, as (cost, at maximum) per
    // track; -1 when every track is at its maximum.
    static int CheapestIndex(const std::vector<std::pair<float, bool>>& tracks);

    void Awake() override;
    void Start() override;
    bool IsOnboardingDone() const;
    void CheckForOnboarding();
    void IncrementOnboarding();
    IncrementalUpgrade* FetchCheapestUpgrade() const;
    void IncrementSessionsWithoutUpgrade();
    void ResetSessionsWithoutUpgrade();
    void ResetSessionsWithoutUpgradePlayerPref();
    void ShowPowerupOnboarding();
    void HidePowerupOnboarding();
    void HidePowerupHand();
    // The button the hand points at now (free step or forced upgrade); empty when none.
    std::string PointedButton() const;
    bool IsPowerupOnboardingShown() const;

private:
    int IndexOf(const IncrementalUpgrade* track) const;
    void OnTrackUpgraded(int index);
    void PointAt(int index, bool isFree);
    void DisableOverlay();
    void StopOnboardingOn(int index);
    int _freeStep = -1;   // the track offered for free now
    int _pointedAt = -1;  // the track the hand points at
    bool _subscribed = false;
};

}  // namespace gp
