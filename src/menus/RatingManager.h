#pragma once
// The store-rating prompt; long-lived. Counts completed levels.
#include "platform/core/Component.h"

namespace gp {

class RatingManager : public Component {
public:
    static RatingManager* Instance;
    static constexpr const char* KEY_LEVELS_COMPLETED = "RatingLevelsCompleted";
    int levelsCompleted = 0;

    void Awake() override;
    void OnDestroy() override;
    bool ShouldShowPopup() const { return false; }
    void CheckForRating() {}
    void ShowRatingPopup() {}
    bool CanShowInterstitial() const { return true; }
    void IncrementLevel();
};

}  // namespace gp
