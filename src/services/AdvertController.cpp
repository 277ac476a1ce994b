/*
 * Decides when an interstitial may open, passes on requests for rewarded videos and turns the
 * mediation's events into pauses, rewards and counters. A request only starts an advert; what
 * follows from a watched one happens in OnAdEvent, which resets the timer, starts the cooldown
 * after a paid video and stores the attempt count that the next attempt-paced request is measured
 * from. Tuning values come in through FetchABValues, which needs the day count to be settled
 * first. Attempts and advert totals go to the save, the day count to the preference store.
 */
#include "services/AdvertController.h"

#include <algorithm>
#include <limits>

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PersistentInstance.h"
#include "platform/core/Saturate.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/publisher/Ads.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PrefStore.h"
#include "services/ABTest.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "services/SavedCounter.h"

namespace gp {

AdvertController* AdvertController::instance = nullptr;
GP_ON_SHUTDOWN({ AdvertController::instance = nullptr; });

namespace {
bool Contains(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }
bool IsRewardedKind(AdKind k) { return k == AdKind::RewardedVideo || k == AdKind::HighValueRewardedVideo; }
bool IsInterstitialKind(AdKind k) {
    return k == AdKind::Interstitial || k == AdKind::HighValueInterstitial;
}
}  // namespace

void AdvertController::Awake() {
    if (!ClaimPersistentInstance(instance, this)) return;
    // Comes before FetchABValues, because SetISDelay picks the delay from currentDay.
    SetCurrentDay();
    FetchABValues();
}

void AdvertController::Start() {
    // Has to run before the first AddAttempt, which saves the field plus one over the stored
    // count.
    attempts = SavedCounter::Load(KEY_ATTEMPTS);
}

void AdvertController::OnEnable() {
    // A duplicate must not subscribe, or each advert event would be handled twice.
    if (instance != this) return;
    Subscribe();
}

void AdvertController::OnDisable() { Unsubscribe(); }

void AdvertController::OnDestroy() {
    Unsubscribe();
    // After this no Closed event arrives here, so an open advert's pause is lifted now.
    if (_paused) adState("close");
    if (instance == this) instance = nullptr;
}

void AdvertController::Subscribe() {
    Ads* ads = Ads::current;
    // Repeating the call for the same mediation adds no second set of handlers; a different one
    // replaces the old subscription.
    if (!ads || _ads == ads) return;
    Unsubscribe();
    _ads = ads;
    _adEventId = ads->OnAdEvent.Add(this, [this](const AdEvent& e) { OnAdEvent(e); });
    _availabilityId = ads->OnAvailabilityChanged.Add(this, [this](AdKind kind, bool available) {
        if (IsRewardedKind(kind)) OnRewardedAvailability(available);
    });
    ads->LoadBanner();
    ads->Load(AdKind::HighValueRewardedVideo);
    ads->Load(AdKind::HighValueInterstitial);
    isRvLoaded = ads->IsRewardedVideoAvailable();
}

void AdvertController::Unsubscribe() {
    // The mediation is only touched while it is still the running one.
    if (_ads && _ads == Ads::current) {
        _ads->OnAdEvent.Remove(_adEventId);
        _ads->OnAvailabilityChanged.Remove(_availabilityId);
    }
    // Cleared even when nothing could be removed, so that the next Subscribe starts afresh.
    _ads = nullptr;
}

void AdvertController::FetchABValues() {
    if (ABTest* t = ABTest::instance) {
        rvCooldown = static_cast<float>(t->rv_cooldown);
        first_is = t->first_is;
    }
    SetISDelay();
}

void AdvertController::SetISDelay() {
    ABTest* t = ABTest::instance;
    // With no tuning settings the delay is 40 seconds, not the field's initial 30.
    interstitialDelay = t ? static_cast<float>(t->is_interval) : 40.0f;
    if (!t) return;
    // A day schedule replaces the tuned interval, and this one wins if both are on. High and low
    // describe how often adverts come, so here the delay grows: 20 s on day 0, 30 s on day 1, then
    // 40 s. The other schedule shrinks from 60 through 50 to 40.
    if (t->EvolutiveIsPerDayHighToLow())
        interstitialDelay = currentDay <= 0 ? 20.0f : currentDay == 1 ? 30.0f : 40.0f;
    else if (t->EvolutiveIsPerDayLowToHigh())
        interstitialDelay = currentDay <= 0 ? 60.0f : currentDay == 1 ? 50.0f : 40.0f;
}

void AdvertController::SetCurrentDay() {
    PrefStore* prefs = PrefStore::current;
    if (!prefs) return;
    const int64_t today = DateText::DayStamp(WallClock::UtcNow());
    // Stamp and count are written together, so the stored count belongs to the stored day.
    auto saveToday = [&](int day) {
        prefs->SetString(KEY_LAST_DAY_PLAYED_STRING, std::to_string(today));
        prefs->SetInt(KEY_LAST_DAY_PLAYED, day);
    };
    if (!prefs->HasKey(KEY_LAST_DAY_PLAYED_STRING)) {
        currentDay = 0;
        saveToday(0);
        return;
    }
    const int stored = Sat::Clamp(prefs->GetInt(KEY_LAST_DAY_PLAYED, 0), 0, std::numeric_limits<int>::max(),
                                  std::string("\"") + KEY_LAST_DAY_PLAYED + "\"");
    const std::string text = prefs->GetString(KEY_LAST_DAY_PLAYED_STRING, "");
    std::optional<int64_t> last = DateText::ParseDayStamp(text);
    if (!last || *last > today) {
        // A broken stamp or a clock set back: keep the days counted so far and
        // count on from today.
        Log::Warning(std::string("\"") + KEY_LAST_DAY_PLAYED_STRING + "\" holds '" + text + "', " +
                     (last ? "a day after today" : "not a day stamp") + "; keeping day " + std::to_string(stored) +
                     " and restarting the count from today");
        currentDay = stored;
        saveToday(stored);
        return;
    }
    // A gap of any length adds one: a stored 4 with a stamp from last week becomes 5. A second
    // launch on the same day changes nothing.
    if (today > *last) {
        currentDay = Sat::Increment(stored);
        saveToday(currentDay);
    } else {
        currentDay = stored;
    }
}

void AdvertController::Update() {
    float dt = Time::deltaTime();
    // Counting stops once the delay is reached. The step follows the game's time, which adState
    // stops, so neither timer moves while an advert is open.
    if (timer < interstitialDelay) timer += dt;
    if (_rvCooldownTimer >= 0) _rvCooldownTimer -= dt;
}

void AdvertController::AddAttempt() {
    attempts = Sat::Increment(attempts);
    SaveManager::SaveInt(KEY_ATTEMPTS, attempts);
}

bool AdvertController::ShowInterstitial(const std::string& placementName) {
    interstitialFor = placementName;
    // With first_is at 3, saved counts 0 to 2 refuse and 3 lets the request through, whichever
    // pacing follows.
    if (SavedCounter::Load(KEY_ATTEMPTS) < first_is) return false;
    ABTest* t = ABTest::instance;
    // The first pacing that is switched on decides alone: a fixed number of attempts, then level
    // bands, then the timer.
    if (t && t->IsByAttempt() > 0) return ShowInterstitialWithAttempts(placementName, t->IsByAttempt());
    const int index = levelIndex;
    // Level 3 needs 1 attempt since the last interstitial, level 5 needs 2 and level 7 needs 3;
    // the opposite setting below mirrors this.
    if (t && t->EvolutiveIsPerAttemptHightToLow())
        return ShowInterstitialWithAttempts(placementName, index <= 3 ? 1 : index <= 6 ? 2 : 3);
    if (t && t->EvolutiveIsPerAttemptLowToHigh())
        return ShowInterstitialWithAttempts(placementName, index <= 3 ? 3 : index <= 6 ? 2 : 1);
    return ShowInterstitialWithTimer(placementName);
}

bool AdvertController::ShowInterstitialWithAttempts(const std::string& placementName, int attemptsBetweenIs) {
    // If 7 attempts were stored at the last interstitial and 2 are needed, attempt 8 is refused
    // and attempt 9 passes.
    if (Sat::Sub(attempts, SavedCounter::Load(KEY_ATTEMPTS_AT_LAST_IS)) < attemptsBetweenIs) return false;
    if (_rvCooldownTimer > 0) return false;
    return ShowNow(placementName);
}

bool AdvertController::ShowInterstitialWithTimer(const std::string& placementName) {
    if (timer < interstitialDelay || _rvCooldownTimer > 0) return false;
    // Restarted before the outcome is known, so a request that finds nothing to show also waits a
    // full interval.
    timer = 0;
    return ShowNow(placementName);
}

bool AdvertController::ShowNow(const std::string& placementName) {
    Ads* ads = Ads::current;
    if (!ads) return false;
    if (ads->IsHighValueInterstitialAvailable()) return ads->ShowHighValueInterstitial(placementName);
    if (ads->IsInterstitialAvailable()) return ads->ShowInterstitial(placementName);
    Log::Info("Interstitial \"" + placementName + "\" requested; none available");
    return false;
}

// Tests the same conditions as showRewardedAd; change the two together, or a button may offer a
// video that cannot open.
bool AdvertController::IsRewardedAdReady() const {
    Ads* ads = Ads::current;
    if (!ads) return false;
    bool highValue = ABTest::instance && ABTest::instance->HighValueAds();
    return ads->IsRewardedVideoAvailable() || (highValue && ads->IsHighValueRewardedVideoAvailable());
}

bool AdvertController::showRewardedAd(const std::string& placement) {
    Ads* ads = Ads::current;
    if (!ads) return false;
    bool highValue = ABTest::instance && ABTest::instance->HighValueAds();
    if (highValue && ads->IsHighValueRewardedVideoAvailable()) return ads->ShowHighValueRewardedVideo(placement);
    if (ads->IsRewardedVideoAvailable()) return ads->ShowRewardedVideo(placement);
    return false;
}

void AdvertController::adState(const std::string& param1) {
    if (param1 == "open") {
        _paused = true;
        Time::SetTimeScale(0);
        AudioListener::volume = 0.0f;
    } else if (param1 == "close") {
        _paused = false;
        Time::SetTimeScale(1);
        AudioListener::volume = 1.0f;
    }
}

void AdvertController::OnAdEvent(const AdEvent& e) {
    if (e.kind == AdKind::Banner) {
        if (e.type == AdEventType::Loaded) OnBannerLoaded();
        return;
    }
    if (IsRewardedKind(e.kind)) {
        switch (e.type) {
            case AdEventType::Started: adState("open"); break;
            case AdEventType::Closed:
                // Time and sound are back before the listeners run.
                adState("close");
                // A reward that did not come with this video never comes later.
                OnRewardedClosed.Invoke();
                break;
            // A show that fails after it opened must not leave the game frozen and mute.
            case AdEventType::ShowFailed:
                // A show that failed before opening never paused anything, so the time scale is
                // left as the game set it.
                if (_paused) adState("close");
                break;
            case AdEventType::Rewarded: {
                // A paid video counts as an advert break too: the timer starts over and the
                // cooldown holds back both kinds of interstitial pacing.
                timer = 0;
                _rvCooldownTimer = rvCooldown;
                OnRewardedPaid.Invoke();
                if (!SaveManager::KeyExists(KEY_FIRSTRV)) SaveManager::SaveInt(KEY_FIRSTRV, 1);
                // Tested by value, unlike the key above, so it is written again if it has been set
                // back to 0.
                if (SaveManager::LoadInt(KEY_FIRSTSESSIONRV, 0) == 0) SaveManager::SaveInt(KEY_FIRSTSESSIONRV, 1);
                int c = SavedCounter::Bump(KEY_TOTAL_RVS);
                // Only an exact match reports: the 5th video sends RV_watched_5, the 6th sends
                // nothing.
                if (Contains(rvAttributionEvents, c)) GameAnalytics::Attribution("RV_watched_" + std::to_string(c));
                break;
            }
            default: break;
        }
        return;
    }
    if (IsInterstitialKind(e.kind)) {
        if (e.type == AdEventType::Started) {
            adState("open");
        } else if (e.type == AdEventType::ShowFailed) {
            if (_paused) adState("close");
        } else if (e.type == AdEventType::Closed) {
            timer = 0;
            adState("close");
            int c = SavedCounter::Bump(KEY_TOTAL_IS);
            if (Contains(isAttributionEvents, c)) GameAnalytics::Attribution("IS_watched_" + std::to_string(c));
            // Stored on closing rather than on request, so a failed show does not restart the
            // attempt count.
            SaveManager::SaveInt(KEY_ATTEMPTS_AT_LAST_IS, attempts);
        }
    }
}

void AdvertController::OnRewardedAvailability(bool) {
    // The argument is ignored because both rewarded kinds arrive here; the flag follows the
    // ordinary video alone.
    isRvLoaded = Ads::current && Ads::current->IsRewardedVideoAvailable();
    OnRVAvailabiltyChanged.Invoke();
}

void AdvertController::OnBannerLoaded() {
    Log::Info("Banner loaded");
    Ads* ads = Ads::current;
    if (!ads) return;
    GameObject* footer = footerMenu.get();
    bool footerShown = footer && footer->activeInHierarchy();
    // The banner is hidden only when the setting is on and a footer exists and is active; a
    // missing footer or missing settings show it.
    if (ABTest::instance && ABTest::instance->FooterMenu() && footerShown)
        ads->HideBanner();
    else
        ads->ShowBanner();
}

}  // namespace gp
