/*
 * Simulates advert loading and showing with one state slot per kind and at most one open advert. A
 * slot goes from Idle through Loading to Ready, then Showing and back to Idle; without fill it
 * alternates between Loading and Waiting. Update drives all the timers, so nothing loads or ends
 * unless it is called. Events are sent synchronously and listeners may call back in, so the
 * methods settle slot and open-advert state before notifying anyone.
 */
#include "platform/publisher/Ads.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/publisher/Analytics.h"

namespace gp {

Ads* Ads::current = nullptr;

namespace {

// Update walks this list, so a kind left out would never finish loading. _slots is indexed by enum
// value and needs an entry for each kind as well.
constexpr AdKind kAllKinds[] = {AdKind::RewardedVideo, AdKind::HighValueRewardedVideo, AdKind::Interstitial,
                                AdKind::HighValueInterstitial, AdKind::Banner};

bool IsRewarded(AdKind kind) { return kind == AdKind::RewardedVideo || kind == AdKind::HighValueRewardedVideo; }

// Simulated revenue per impression, in dollars.
double RevenueOf(AdKind kind) {
    switch (kind) {
        case AdKind::RewardedVideo: return 0.015;
        case AdKind::HighValueRewardedVideo: return 0.045;
        case AdKind::Interstitial: return 0.01;
        case AdKind::HighValueInterstitial: return 0.03;
        case AdKind::Banner: return 0.0008;
    }
    return 0.0;
}

// Returns v when it is usable, otherwise warns and returns the fallback. A load time of -1 given
// to the constructor becomes the default 1, printed as "1" by %g.
float Seconds(float v, float fallback, const char* what) {
    if (std::isfinite(v) && v >= 0.0f) return v;
    char kept[32];
    std::snprintf(kept, sizeof kept, "%g", fallback);
    Log::Warning(std::string("Ads: ") + what + " must be a number of seconds >= 0; using " + kept + " s");
    return fallback;
}

}  // namespace

Ads::Ads(AdsSettings settings) : _settings(settings) {
    AdsSettings d;
    _settings.loadSeconds = Seconds(_settings.loadSeconds, d.loadSeconds, "load time");
    _settings.retrySeconds = Seconds(_settings.retrySeconds, d.retrySeconds, "retry time");
    _settings.showSeconds = Seconds(_settings.showSeconds, d.showSeconds, "show time");
    _settings.closeButtonDelay = Seconds(_settings.closeButtonDelay, d.closeButtonDelay, "close button delay");
    current = this;
    Load(AdKind::RewardedVideo);
    Load(AdKind::Interstitial);
}

Ads::~Ads() {
    // Clears the pointer only if it still refers to this object, so destroying an older instance
    // does not unregister a newer one.
    if (current == this) current = nullptr;
}

const char* Ads::KindName(AdKind kind) {
    switch (kind) {
        case AdKind::RewardedVideo: return "rewarded_video";
        case AdKind::HighValueRewardedVideo: return "high_value_rewarded_video";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::HighValueInterstitial: return "high_value_interstitial";
        case AdKind::Banner: return "banner";
    }
    return "unknown";
}

// Matches exactly, including case, and leaves out untouched when it returns false.
bool Ads::ParseFill(const std::string& text, AdFill& out) {
    if (text == "fill") out = AdFill::Fill;
    else if (text == "nofill") out = AdFill::NoFill;
    else return false;
    return true;
}

void Ads::SetShowTimes(float showSeconds, float closeButtonDelay) {
    _settings.showSeconds = Seconds(showSeconds, _settings.showSeconds, "show time");
    _settings.closeButtonDelay = Seconds(closeButtonDelay, _settings.closeButtonDelay, "close button delay");
}

bool Ads::IsAvailable(AdKind kind) const { return SlotOf(kind).state == SlotState::Ready; }

void Ads::Load(AdKind kind) {
    Slot& slot = SlotOf(kind);
    // Makes repeated requests harmless: a load in progress keeps its timer, and a slot waiting to
    // retry is not hurried.
    if (slot.state != SlotState::Idle) return;
    slot.state = SlotState::Loading;
    slot.timer = _settings.loadSeconds;
}

void Ads::Update(float unscaledDt) {
    // A negative, NaN or infinite step counts as zero. Slots are still visited then, so a load
    // whose timer is already zero completes.
    float dt = std::isfinite(unscaledDt) && unscaledDt > 0.0f ? unscaledDt : 0.0f;
    // Slots advance before the open advert, so a reload begun by Finish below does not lose this
    // step's time. With 3 s to show and steps of 0.5 s, the advert ends on its sixth step.
    for (AdKind kind : kAllKinds) UpdateSlot(kind, dt);
    if (_open) {
        _open->elapsed += dt;
        if (_open->elapsed >= _settings.showSeconds) Finish(true);
    }
}

void Ads::UpdateSlot(AdKind kind, float dt) {
    Slot& slot = SlotOf(kind);
    if (slot.state != SlotState::Loading && slot.state != SlotState::Waiting) return;
    slot.timer -= dt;
    if (slot.timer > 0.0f) return;
    // A slot makes at most one transition per call and drops any overshoot. With no fill and the
    // default times, 1 s to load and 10 s to retry, failures come at about 1, 12 and 23 s.
    if (slot.state == SlotState::Waiting) {
        slot.state = SlotState::Loading;
        slot.timer = _settings.loadSeconds;
        return;
    }
    // Fill is read when the load ends, so a SetFill call made during loading decides that load
    // too.
    if (_settings.fill == AdFill::NoFill) {
        // Set before the event, so a listener that answers the failure with Load finds the slot
        // Waiting and changes nothing.
        slot.state = SlotState::Waiting;
        slot.timer = _settings.retrySeconds;
        Emit({kind, AdEventType::LoadFailed, "", "no fill"}, {});
        return;
    }
    // Taken before SetAvailable because its listeners can call ShowBanner as well. If the count is
    // 4 and one of them does, it becomes 5, and the test below adds no second impression.
    const uint64_t impressions = _impressions;
    SetAvailable(kind, true);
    Emit({kind, AdEventType::Loaded, "", ""}, {});
    // A listener that showed the banner on hearing of the load has made its
    // impression already; one banner shown is one impression.
    if (kind == AdKind::Banner && _bannerWanted && _impressions == impressions) Impression(kind, "");
}

void Ads::SetAvailable(AdKind kind, bool available) {
    Slot& slot = SlotOf(kind);
    // Only true changes the slot here. Callers passing false must already have moved it out of
    // Ready, or listeners asking IsAvailable would get the wrong answer.
    if (available) slot.state = SlotState::Ready;
    OnAvailabilityChanged.Invoke(kind, available);
    if (kind == AdKind::RewardedVideo) OnRewardedVideoAvailabilityChanged.Invoke(available);
}

void Ads::Emit(const AdEvent& event, const AdCallback& onResult) {
    OnAdEvent.Invoke(event);
    if (onResult) onResult(event);
}

void Ads::Impression(AdKind kind, const std::string& placement) {
    ++_impressions;
    AdImpression impression{kind, placement, RevenueOf(kind)};
    OnImpression.Invoke(impression);
    // Analytics hears of the revenue after the OnImpression listeners, and only while ad revenue
    // is subscribed.
    if (Analytics::current && Analytics::current->IsAdRevenueSubscribed())
        Analytics::current->AdRevenueEvent(KindName(kind), placement, impression.revenue);
}

bool Ads::Show(AdKind kind, const std::string& placement, AdCallback onResult) {
    // Captures onResult by reference, so it may be used only before the callback is moved into
    // _open.
    auto fail = [&](const std::string& reason) {
        Log::Info(std::string("Ads: ") + KindName(kind) + " \"" + placement + "\" failed to show: " + reason);
        Emit({kind, AdEventType::ShowFailed, placement, reason}, onResult);
        return false;
    };
    if (kind == AdKind::Banner) return fail("banners are shown with ShowBanner");
    if (_open) return fail("another advert is open");
    Slot& slot = SlotOf(kind);
    if (slot.state != SlotState::Ready) return fail("not available");
    if (_settings.failShows) {
        // A failed show uses up the loaded advert, as a real network would.
        slot.state = SlotState::Idle;
        SetAvailable(kind, false);
        // Load acts only on an Idle slot, which was set above. The reload is therefore under way
        // before the failure is reported.
        Load(kind);
        return fail("simulated show failure");
    }

    // Slot and _open are both set before listeners are told, so one that calls Show again is
    // refused because an advert is open.
    slot.state = SlotState::Showing;
    _open = Open{kind, placement, 0.0f, std::move(onResult)};
    Log::Info(std::string("Ads: showing ") + KindName(kind) + " \"" + placement + "\"");
    SetAvailable(kind, false);
    // Copy: a listener may close the advert (and so reset _open) from Started.
    AdCallback started = _open ? _open->onResult : AdCallback{};
    Impression(kind, placement);
    Emit({kind, AdEventType::Started, placement, ""}, started);
    return true;
}

std::optional<OpenAdvert> Ads::CurrentAdvert() const {
    if (!_open) return std::nullopt;
    OpenAdvert a;
    a.kind = _open->kind;
    a.placement = _open->placement;
    // With 3 s to show and 1.25 s elapsed, 1.75 s remain; the clamp keeps the overlay from seeing
    // a negative time.
    a.remainingSeconds = std::max(0.0f, _settings.showSeconds - _open->elapsed);
    a.canClose = _open->elapsed >= _settings.closeButtonDelay;
    return a;
}

bool Ads::CloseEarly() {
    // A delay longer than the show time rules out early closing: with 5 s against 3 s, Update
    // finishes the advert first.
    if (!_open || _open->elapsed < _settings.closeButtonDelay) return false;
    Finish(false);
    return true;
}

// Requires an open advert, which both callers check. Moving from the optional leaves it engaged,
// hence the explicit reset.
void Ads::Finish(bool watched) {
    // Cleared before any call-back so a listener may show the next advert.
    Open open = std::move(*_open);
    _open.reset();
    Slot& slot = SlotOf(open.kind);
    slot.state = SlotState::Idle;
    // The reload starts before the events below, so a listener showing the same kind again is told
    // it is not available, while another kind that is Ready can open.
    Load(open.kind);
    // Uses the local copy, so Closed still names this advert if a Rewarded listener has opened
    // another.
    if (watched && IsRewarded(open.kind)) Emit({open.kind, AdEventType::Rewarded, open.placement, ""}, open.onResult);
    Emit({open.kind, AdEventType::Closed, open.placement, watched ? "" : kClosedEarly}, open.onResult);
}

void Ads::ShowBanner() {
    bool wasVisible = IsBannerVisible();
    _bannerWanted = true;
    // Counts only the change from hidden to visible, so repeated calls add nothing. If the banner
    // is not loaded yet, the wish is remembered and UpdateSlot counts the impression once it
    // loads.
    if (!wasVisible && IsBannerVisible()) Impression(AdKind::Banner, "");
}

}  // namespace gp
