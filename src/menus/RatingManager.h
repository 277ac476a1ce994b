#pragma once
// The store-rating prompt; long-lived. After a number of won levels the home
// screen shows a small popup: accepting hands over to the store's prompt for
// good, declining puts the popup off by another count of wins. The counts
// come from tuning and restart with every app start; the end-of-level
// interstitial is held back when the popup is due at the next home screen.
#include <functional>

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace gp {

class RatingManager : public Component {
public:
    static RatingManager* Instance;
    static constexpr const char* KEY_STORE_RATING = "StoreRating";
    static constexpr const char* KEY_STORE_RATING_FIRST_LAUNCH = "StoreRatingFirstLaunch";
    // Written by earlier builds; the count it kept is not carried over, as
    // the popup counts wins of the running app only.
    static constexpr const char* KEY_OLD_LEVELS_COMPLETED = "RatingLevelsCompleted";

    // The popup of the current level scene (built with it, handed over here).
    Ref<GameObject> _ratingPanel;
    Ref<RectTransform> _ratingPopup;
    int Rating_Launch_First_Level_Delay = 2;
    int Rating_Session_First_Level_Delay = 2;
    int Rating_Next_Level_Delay = 2;
    int currentLevelDelay = 0;
    bool _isFirstLaunch = true;
    bool _hasRated = false;
    bool _noThanksClicked = false;
    // After the popup has gone: the scene plays what waited for it (the bonus banner).
    std::function<void()> onHidden;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    void IncrementLevel();
    bool ShouldShowPopup();
    void CheckForRating();
    void ShowRatingPopup();
    bool CanShowInterstitial();
    void RateUsClicked();
    void NoThanksClicked();
    // Wins needed before the popup, read from tuning each time.
    int Target();

private:
    void EndFirstLaunch();
    void HideRatingPopup();
};

}  // namespace gp
