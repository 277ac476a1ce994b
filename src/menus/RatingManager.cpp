/*
 * Counts levels and decides when the rating popup opens. IncrementLevel raises the count,
 * CheckForRating compares it with Target and opens the popup, and both buttons end in
 * HideRatingPopup, which reports back through onHidden. The rated and first-launch flags are
 * saved; the count and a refusal live in memory only.
 */
#include "menus/RatingManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/Saturate.h"
#include "platform/core/StaticReset.h"
#include "platform/publisher/SystemServices.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UIScreen.h"
#include "services/ABTest.h"
#include "services/SaveManager.h"

namespace gp {

RatingManager* RatingManager::Instance = nullptr;
GP_ON_SHUTDOWN({ RatingManager::Instance = nullptr; });

void RatingManager::Awake() {
    if (!ClaimPersistentInstance(Instance, this)) return;
    _hasRated = SaveManager::LoadInt(KEY_STORE_RATING, 0) == 1;
    // A missing key reads as 1, so a run counts as the first until 0 has been saved.
    _isFirstLaunch = SaveManager::LoadInt(KEY_STORE_RATING_FIRST_LAUNCH, 1) == 1;
    if (SaveManager::KeyExists(KEY_OLD_LEVELS_COMPLETED)) SaveManager::DeleteKey(KEY_OLD_LEVELS_COMPLETED);
}

void RatingManager::OnDestroy() {
    if (Instance != this) return;
    EndFirstLaunch();
    Instance = nullptr;
}

void RatingManager::OnApplicationPause(bool paused) {
    if (paused) EndFirstLaunch();
}

void RatingManager::EndFirstLaunch() {
    // _isFirstLaunch itself is left alone: the running session keeps its first-launch delay, and
    // the next start reads the 0.
    if (SaveFile::current) SaveManager::SaveInt(KEY_STORE_RATING_FIRST_LAUNCH, 0);
}

int RatingManager::Target() {
    const ABTest& t = ABTest::Get();
    Rating_Launch_First_Level_Delay = t.rating_launch_first_level_delay;
    Rating_Session_First_Level_Delay = t.rating_session_first_level_delay;
    Rating_Next_Level_Delay = t.rating_next_level_delay;
    if (_noThanksClicked) return Rating_Next_Level_Delay;
    return _isFirstLaunch ? Rating_Launch_First_Level_Delay : Rating_Session_First_Level_Delay;
}

void RatingManager::IncrementLevel() {
    currentLevelDelay = Sat::Increment(currentLevelDelay);
}

bool RatingManager::ShouldShowPopup() {
    return currentLevelDelay >= Target();
}

void RatingManager::CheckForRating() {
    if (_hasRated) return;
    if (currentLevelDelay < Target()) return;
    // Counting starts over here, so after a refusal with a delay of 2 the popup needs two more
    // levels.
    currentLevelDelay = 0;
    ShowRatingPopup();
}

bool RatingManager::CanShowInterstitial() {
    return Target() != Sat::Increment(currentLevelDelay);
}

void RatingManager::ShowRatingPopup() {
    Log::Info("Show Rating Panel");
    if (_hasRated) return;
    GameObject* panel = _ratingPanel.get();
    if (!panel) return;
    panel->SetActive(true);
    if (RectTransform* popup = _ratingPopup.get()) {
        popup->transform().SetLocalScale(glm::vec3(0.0f));
        // A closing tween still running would shrink the popup again, so it is killed before the
        // new one starts.
        DOKill(popup->transform());
        DOScale(popup->transform(), 1.0f, 0.2f).SetEase(Ease::OutBack);
    }
}

void RatingManager::RateUsClicked() {
    _hasRated = true;
    SaveManager::SaveInt(KEY_STORE_RATING, 1);
    SystemServices::RequestStoreReview();
    HideRatingPopup();
}

void RatingManager::NoThanksClicked() {
    _noThanksClicked = true;
    HideRatingPopup();
}

void RatingManager::HideRatingPopup() {
    RectTransform* popup = _ratingPopup.get();
    // Shared by both ways of closing: run at once without a popup or tween manager, otherwise when
    // the shrinking ends.
    auto done = [this] {
        if (GameObject* panel = _ratingPanel.get()) panel->SetActive(false);
        if (onHidden) onHidden();
    };
    if (!popup || !TweenManager::current) {
        done();
        return;
    }
    DOKill(popup->transform());
    DOScale(popup->transform(), 0.0f, 0.15f).SetEase(Ease::InBack).SetLink(LifeToken()).OnComplete(done);
}

}  // namespace gp
