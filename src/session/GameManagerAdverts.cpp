// The rewarded-video front: every offer of the game asks for its video here.
#include "platform/core/Log.h"
#include "services/ABTest.h"
#include "services/AdvertController.h"
#include "session/GameManager.h"

namespace gp {

bool GameManager::CheckForRvOrHighValueAdAvailable() const {
    // Only what showRewardedAd can actually play counts: a ready high-value
    // interstitial pays no reward, so it does not make a video available.
    return AdvertController::instance && AdvertController::instance->IsRewardedAdReady();
}

namespace {
void RaiseAvailabilityChanged() {
    if (AdvertController* a = AdvertController::instance) a->OnRVAvailabiltyChanged.Invoke();
}
}  // namespace

void GameManager::SubscribeToAdverts() {
    AdvertController* a = AdvertController::instance;
    if (!a || _adverts == a) return;
    UnsubscribeFromAdverts();
    _adverts = a;
    _paidListener = a->OnRewardedPaid.Add(this, [this] { RVSuccessCallback(); });
    _closedListener = a->OnRewardedClosed.Add(this, [this] { currentRvCallback = nullptr; });
}

void GameManager::UnsubscribeFromAdverts() {
    // Only while it is still the running controller: a later game has its own.
    if (AdvertController* a = _adverts.get(); a && a == AdvertController::instance) {
        a->OnRewardedPaid.Remove(_paidListener);
        a->OnRewardedClosed.Remove(_closedListener);
    }
    _adverts.reset();
}

void GameManager::ShowRV(std::function<void()> callback, const std::string& placement) {
    if (!CheckForRvOrHighValueAdAvailable()) {
        Log::Info("Rewarded video \"" + placement + "\" requested; none ready");
        RaiseAvailabilityChanged();
        if (!_pollingRv) StartRoutine(CheckIfRVIsAvailable());
        return;
    }
    currentRvCallback = std::move(callback);
    if (!AdvertController::instance->showRewardedAd(placement)) currentRvCallback = nullptr;
    RaiseAvailabilityChanged();
}

void GameManager::RVSuccessCallback() {
    // Taken out first: a second reward event for the same video pays nothing.
    std::function<void()> reward = std::move(currentRvCallback);
    currentRvCallback = nullptr;
    if (reward) reward();
}

Routine GameManager::CheckIfRVIsAvailable() {
    _pollingRv = true;
    while (!CheckForRvOrHighValueAdAvailable()) co_await Seconds(3);
    _pollingRv = false;
    RaiseAvailabilityChanged();
}

}  // namespace gp
