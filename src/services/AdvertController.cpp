#include "services/AdvertController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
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
    rvCooldown = static_cast<float>(ABTest::instance->rv_cooldown);
    first_is = ABTest::instance->first_is;
    interstitialDelay = static_cast<float>(ABTest::instance->is_interval);
}

void AdvertController::Update() {
    timer += Time::deltaTime();
    if (_rvCooldownTimer > 0) _rvCooldownTimer -= Time::deltaTime();
}

void AdvertController::AddAttempt() {
    attempts += 1;
    SaveManager::SaveInt(KEY_ATTEMPTS, attempts);
}

bool AdvertController::ShowInterstitial(const std::string& placement) {
    interstitialFor = placement;
    if (SaveManager::LoadInt(KEY_ATTEMPTS, 0) < first_is) return false;
    ABTest* t = ABTest::instance;
    int n = 0;
    if (t && t->isByAttempt > 0) n = t->isByAttempt;
    if (n > 0) {
        if (attempts - SaveManager::LoadInt("attemptsAtLastIS", 0) < n || _rvCooldownTimer > 0) return false;
        return ShowNow(placement);
    }
    if (timer < interstitialDelay || _rvCooldownTimer > 0) return false;
    timer = 0;
    return ShowNow(placement);
}

bool AdvertController::ShowNow(const std::string& placement) {
    Ads* ads = Ads::current;
    if (!ads || !ads->IsInterstitialAvailable()) {
        Log::Info("Interstitial '" + placement + "' requested; none available");
        return false;
    }
    AdvertController* self = this;
    Ref<AdvertController> ref(self);
    return ads->ShowInterstitial(placement, [ref](const AdEvent& e) {
        AdvertController* a = ref.get();
        if (!a || e.type != AdEventType::Closed) return;
        a->timer = 0;
        SaveManager::SaveInt("TotalNumberOfISWatched", SaveManager::LoadInt("TotalNumberOfISWatched", 0) + 1);
        SaveManager::SaveInt("attemptsAtLastIS", a->attempts);
    });
}

}  // namespace gp
