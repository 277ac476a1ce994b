#include "services/AdvertController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"
#include "platform/publisher/Ads.h"
#include "services/ABTest.h"
#include "services/SaveManager.h"

namespace gp {

AdvertController* AdvertController::instance = nullptr;
GP_ON_SHUTDOWN({ AdvertController::instance = nullptr; });

void AdvertController::Awake() {
    if (instance && instance != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    instance = this;
    GameObject::DontDestroyOnLoad(gameObject());
    attempts = SaveManager::LoadInt(KEY_ATTEMPTS, 0);
    FetchABValues();
}

void AdvertController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdvertController::FetchABValues() {
    if (!ABTest::instance) return;
    firstIs = ABTest::instance->first_is;
    isInterval = ABTest::instance->is_interval;
}

void AdvertController::AddAttempt() {
    attempts += 1;
    SaveManager::SaveInt(KEY_ATTEMPTS, attempts);
}

bool AdvertController::ShowInterstitial(const std::string& placement) {
    Ads* ads = Ads::current;
    if (!ads || !ads->IsInterstitialAvailable()) {
        Log::Info("Interstitial '" + placement + "' requested; none available");
        return false;
    }
    return ads->ShowInterstitial(placement, nullptr);
}

}  // namespace gp
