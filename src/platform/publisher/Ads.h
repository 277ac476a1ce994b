#pragma once
// The publisher's advert mediation, local stand-in. Adverts "load" for a
// simulated time (never with no fill), stay open for a simulated time once
// shown, then complete; the window draws the open advert from CurrentAdvert().
// Rewarded videos and interstitials load on their own from the start and
// reload after every show; high-value kinds and the banner load on request.
// All times are unscaled seconds, advanced by Update(): the game's time scale
// is 0 while an advert is open.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Event.h"

namespace gp {

enum class AdKind { RewardedVideo, HighValueRewardedVideo, Interstitial, HighValueInterstitial, Banner };
enum class AdFill { Fill, NoFill };

// Rewarded only comes for the rewarded kinds, and only for a video watched to
// its end; Closed follows it (and ends every show that started).
enum class AdEventType { Loaded, LoadFailed, Started, Rewarded, Closed, ShowFailed };

struct AdEvent {
    AdKind kind = AdKind::RewardedVideo;
    AdEventType type = AdEventType::Loaded;
    std::string placement;  // empty for load events
    std::string reason;     // why a load or show failed
};
using AdCallback = std::function<void(const AdEvent&)>;

struct AdImpression {
    AdKind kind = AdKind::RewardedVideo;
    std::string placement;
    double revenue = 0.0;  // simulated, in dollars
};

// What the overlay shows while an advert is open.
struct OpenAdvert {
    AdKind kind = AdKind::RewardedVideo;
    std::string placement;
    float remainingSeconds = 0.0f;
    bool canClose = false;
};

struct AdsSettings {
    AdFill fill = AdFill::Fill;
    float loadSeconds = 1.0f;        // until a requested advert is available
    float retrySeconds = 10.0f;      // before loading again after no fill
    float showSeconds = 3.0f;        // how long an open advert stays open
    float closeButtonDelay = 0.0f;   // before the player may close it early
    bool failShows = false;          // every show fails to show (failure paths)
};

class Ads {
public:
    // The mediation of the running game; null between games.
    static Ads* current;

    explicit Ads(AdsSettings settings = {});
    ~Ads();
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    void Update(float unscaledDt);

    const AdsSettings& Settings() const { return _settings; }
    // Takes effect from the next load; adverts already loaded stay available.
    void SetFill(AdFill fill) { _settings.fill = fill; }
    void SetFailShows(bool fail) { _settings.failShows = fail; }
    // Takes effect from the next show; a bad value keeps the one in force.
    void SetShowTimes(float showSeconds, float closeButtonDelay);

    bool IsAvailable(AdKind kind) const;
    bool IsRewardedVideoAvailable() const { return IsAvailable(AdKind::RewardedVideo); }
    bool IsHighValueRewardedVideoAvailable() const { return IsAvailable(AdKind::HighValueRewardedVideo); }
    bool IsInterstitialAvailable() const { return IsAvailable(AdKind::Interstitial); }
    bool IsHighValueInterstitialAvailable() const { return IsAvailable(AdKind::HighValueInterstitial); }

    // Starts loading unless the kind is already loading, loaded or showing.
    void Load(AdKind kind);

    // Returns true when the advert opened. Otherwise ShowFailed is reported
    // (at once) to onResult and OnAdEvent. Listeners of OnAdEvent hear every
    // event before onResult does.
    bool Show(AdKind kind, const std::string& placement, AdCallback onResult = {});
    bool ShowRewardedVideo(const std::string& placement, AdCallback onResult = {}) {
        return Show(AdKind::RewardedVideo, placement, std::move(onResult));
    }
    bool ShowHighValueRewardedVideo(const std::string& placement, AdCallback onResult = {}) {
        return Show(AdKind::HighValueRewardedVideo, placement, std::move(onResult));
    }
    bool ShowInterstitial(const std::string& placement, AdCallback onResult = {}) {
        return Show(AdKind::Interstitial, placement, std::move(onResult));
    }
    bool ShowHighValueInterstitial(const std::string& placement, AdCallback onResult = {}) {
        return Show(AdKind::HighValueInterstitial, placement, std::move(onResult));
    }

    bool IsAdvertOpen() const { return _open.has_value(); }
    std::optional<OpenAdvert> CurrentAdvert() const;
    // The player closes the open advert before its end: no reward, and its
    // Closed event carries kClosedEarly as the reason. Returns false when
    // nothing is open or it may not be closed yet.
    bool CloseEarly();
    static constexpr const char* kClosedEarly = "closed early";

    // The bottom banner: visible once loaded while shown.
    void LoadBanner() { Load(AdKind::Banner); }
    void ShowBanner();
    void HideBanner() { _bannerWanted = false; }
    bool IsBannerLoaded() const { return IsAvailable(AdKind::Banner); }
    bool IsBannerVisible() const { return _bannerWanted && IsBannerLoaded(); }

    Event<const AdEvent&> OnAdEvent;
    Event<AdKind, bool> OnAvailabilityChanged;
    Event<bool> OnRewardedVideoAvailabilityChanged;
    Event<const AdImpression&> OnImpression;

    static const char* KindName(AdKind kind);
    // Reads "fill" or "nofill"; false for anything else.
    static bool ParseFill(const std::string& text, AdFill& out);

private:
    enum class SlotState { Idle, Loading, Waiting, Ready, Showing };
    struct Slot {
        SlotState state = SlotState::Idle;
        float timer = 0.0f;  // seconds left in Loading or Waiting
    };
    struct Open {
        AdKind kind;
        std::string placement;
        float elapsed = 0.0f;
        AdCallback onResult;
    };

    Slot& SlotOf(AdKind kind) { return _slots[static_cast<size_t>(kind)]; }
    const Slot& SlotOf(AdKind kind) const { return _slots[static_cast<size_t>(kind)]; }
    void UpdateSlot(AdKind kind, float dt);
    void SetAvailable(AdKind kind, bool available);
    void Emit(const AdEvent& event, const AdCallback& onResult);
    void Impression(AdKind kind, const std::string& placement);
    void Finish(bool watched);

    AdsSettings _settings;
    std::array<Slot, 5> _slots;
    std::optional<Open> _open;
    bool _bannerWanted = false;
    uint64_t _impressions = 0;
};

}  // namespace gp
