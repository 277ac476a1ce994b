#pragma once
// The game's advert controller: long-lived, counts level attempts for the
// interstitial pacing and asks the mediation for adverts by placement.
#include <string>

#include "platform/core/Component.h"

namespace gp {

class AdvertController : public Component {
public:
    static AdvertController* instance;
    static constexpr const char* KEY_ATTEMPTS = "attempts";

    int attempts = 0;

    void Awake() override;
    void OnDestroy() override;
    // Takes the pacing values of the tuning settings (reloaded each level start).
    void FetchABValues();
    // Counts one level attempt and saves it.
    void AddAttempt();
    // Requests an interstitial; false when none is available.
    bool ShowInterstitial(const std::string& placement);

    void Update() override;

    int first_is = 3;
    float interstitialDelay = 40;
    float timer = 0;             // seconds since the last interstitial or completed video
    float _rvCooldownTimer = 0;
    float rvCooldown = 80;
    std::string interstitialFor;

private:
    bool ShowNow(const std::string& placement);
};

}  // namespace gp
