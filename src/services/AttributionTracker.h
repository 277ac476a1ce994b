#pragma once
// Retention days and session length for attribution. Long-lived: the
// session it measures is the app's, so it counts real time across level
// loads and while an advert holds the game at time scale 0.
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class AttributionTracker : public Component {
public:
    static AttributionTracker* instance;
    // In the engine's preference store, not the save file.
    static constexpr const char* KEY_LAST_DATE_TIME = "LastDateTime";  // day stamp of the last launch day
    static constexpr const char* KEY_RETENTION_DAY = "RetentionDay";   // launch days counted after the first

    float currentSessionTime = 0;  // unscaled seconds since the app started
    std::vector<int> retentionAttributionEvents{1, 3, 7, 14};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

    void CheckRetention();
    void ReportSessionLength();
};

// Switches on the reporting of every advert impression's revenue.
class AdRevenueListener : public Component {
public:
    void Start() override;
};

}  // namespace gp
