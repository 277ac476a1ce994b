#pragma once
// The game's advert controller: long-lived. Paces interstitials (a first
// threshold, then by attempts, by level bands or by a timer that can evolve
// with the days played, all blocked for a while after a video), shows
// rewarded videos for GameManager::ShowRV, keeps the banner, and pauses the
// game while an advert is open.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gp {

class Ads;
struct AdEvent;

class AdvertController : public Component {
public:
    static AdvertController* instance;
    static constexpr const char* KEY_ATTEMPTS = "attempts";
    static constexpr const char* KEY_ATTEMPTS_AT_LAST_IS = "attemptsAtLastIS";
    static constexpr const char* KEY_TOTAL_RVS = "TotalNumberOfRvsWatched";
    static constexpr const char* KEY_TOTAL_IS = "TotalNumberOfISWatched";
    static constexpr const char* KEY_FIRSTRV = "FirstRV";
    static constexpr const char* KEY_FIRSTSESSIONRV = "FirstSessionRV";
    // Preference store, not the save file.
    static constexpr const char* KEY_LAST_DAY_PLAYED_STRING = "LastDayPlayed";
    static constexpr const char* KEY_LAST_DAY_PLAYED = "CurrentDay";

    float interstitialDelay = 30;  // seconds of play between timer-paced interstitials
    float rvCooldown = 30;         // seconds after a watched video with no interstitial
    int first_is = 3;              // attempts of all time before the first interstitial
    bool isRvLoaded = false;
    int attempts = 0;
    std::string interstitialFor;
    float timer = 0;  // seconds counted toward the next timer-paced interstitial
    float _rvCooldownTimer = 0;
    int currentDay = 0;  // distinct launch days, 0 on the first
    std::vector<int> rvAttributionEvents{2, 5, 10, 20, 30, 40, 50, 60, 70};
    // The level pattern being played (1-based); the level session sets it at
    // each level start. Interstitials paced by level bands read it.
    int levelIndex = 1;
    // The footer menu of the running level, when it has one: the banner stays
    // hidden while it is up. Set by the level session.
    Ref<GameObject> footerMenu;
    // A rewarded video paid its reward; the level session pays the pending
    // request.
    Event<> OnRewardedPaid;
    // A rewarded video closed; a reward that did not come with it never comes.
    Event<> OnRewardedClosed;
    // Video availability may have changed; video buttons update their covers.
    Event<> OnRVAvailabiltyChanged;
    std::vector<int> isAttributionEvents{1, 2, 3, 5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80};

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // Takes the pacing values of the tuning settings (reloaded each level start).
    void FetchABValues();
    void SetISDelay();
    void SetCurrentDay();
    // Counts one level attempt and saves it.
    void AddAttempt();

    // Requests an interstitial subject to pacing; true when one opened.
    bool ShowInterstitial(const std::string& placementName);
    bool ShowInterstitialWithAttempts(const std::string& placementName, int attemptsBetweenIs);
    bool ShowInterstitialWithTimer(const std::string& placementName);

    // What showRewardedAd would play now: a high-value video (when those are
    // on) or an ordinary one.
    bool IsRewardedAdReady() const;
    // Shows a high-value video when on and ready, else an ordinary one; false
    // when nothing opened.
    bool showRewardedAd(const std::string& placement);
    // "open" pauses time and sound, "close" restores both.
    void adState(const std::string& param1);

    // The mediation's call-backs.
    void OnAdEvent(const AdEvent& e);
    void OnRewardedAvailability(bool available);
    void OnBannerLoaded();

private:
    bool ShowNow(const std::string& placementName);
    void Subscribe();
    void Unsubscribe();

    Ads* _ads = nullptr;  // the mediation subscribed to; it outlives every scene
    uint64_t _adEventId = 0, _availabilityId = 0;
    bool _paused = false;  // adState("open") is in force
};

}  // namespace gp
