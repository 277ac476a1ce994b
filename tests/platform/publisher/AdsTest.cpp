/*
 * Checks the life of an advert, from loading through showing to its close or failure, with time
 * driven by hand. Run feeds Ads.Update in slices of 0.1 s, and Record returns a callback that
 * collects event types in results, so a test can compare the whole sequence. Rewarded videos and
 * interstitials load by themselves, while high-value kinds and banners wait for a Load call. The
 * last tests cover banners, the revenue event sent to Analytics and the parsing of the fill mode.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/publisher/Ads.h"
#include "platform/publisher/Analytics.h"

namespace gp {
namespace {

using Events = std::vector<AdEventType>;

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
    }
    static void Run(Ads& ads, float seconds) {
        // Time moves in whole slices, so Run(1.05) makes 11 updates, or 1.1 s. The odd 0.05 in the
        // calls keeps float rounding from deciding whether the last slice runs.
        for (float t = 0.0f; t < seconds; t += 0.1f) ads.Update(0.1f);
    }
    AdCallback Record() {
        // The callback holds this fixture, and several shows may share it; their events then mix
        // in results in the order they arrive.
        return [this](const AdEvent& e) { results.push_back(e.type); };
    }
    Events results;
};

TEST_F(AdsTest, RewardedVideoBecomesAvailableAfterLoadingAndPaysWhenWatched) {
    AdsSettings settings;
    settings.loadSeconds = 1.0f;
    settings.showSeconds = 3.0f;
    Ads ads(settings);
    std::vector<bool> availability;
    ads.OnRewardedVideoAvailabilityChanged.Add([&](bool a) { availability.push_back(a); });

    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    Run(ads, 1.05f);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    EXPECT_TRUE(ads.IsInterstitialAvailable());
    EXPECT_FALSE(ads.IsHighValueRewardedVideoAvailable()) << "high-value kinds load only on request";

    ASSERT_TRUE(ads.ShowRewardedVideo("Revive", Record()));
    // A show uses up the loaded advert at once and not when it closes.
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    auto open = ads.CurrentAdvert();
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->kind, AdKind::RewardedVideo);
    EXPECT_EQ(open->placement, "Revive");
    EXPECT_FLOAT_EQ(open->remainingSeconds, 3.0f);

    // About 2 of the 3 seconds pass here, so the advert must still be open. The next 1.1 s take it
    // past the end.
    Run(ads, 2.0f);
    EXPECT_TRUE(ads.IsAdvertOpen());
    Run(ads, 1.05f);
    EXPECT_FALSE(ads.IsAdvertOpen());
    // The reward comes before the close, so a listener already knows the outcome when Closed
    // arrives.
    EXPECT_EQ(results, (Events{AdEventType::Started, AdEventType::Rewarded, AdEventType::Closed}));

    // The kind reloads after the show.
    Run(ads, 1.05f);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    // True after the first load, false on the show, true after the reload: one call per change and
    // none in between.
    EXPECT_EQ(availability, (std::vector<bool>{true, false, true}));
}

TEST_F(AdsTest, ClosingEarlyGivesNoRewardAndHonoursTheCloseButtonDelay) {
    AdsSettings settings;
    settings.closeButtonDelay = 1.0f;
    Ads ads(settings);
    Run(ads, 1.05f);
    ASSERT_TRUE(ads.ShowRewardedVideo("FortuneWheel", Record()));
    EXPECT_FALSE(ads.CurrentAdvert()->canClose);
    // A refused close leaves the advert open, and it can still be closed once the delay of 1 s is
    // over.
    EXPECT_FALSE(ads.CloseEarly());
    Run(ads, 1.05f);
    EXPECT_TRUE(ads.CurrentAdvert()->canClose);
    EXPECT_TRUE(ads.CloseEarly());
    EXPECT_FALSE(ads.IsAdvertOpen());
    EXPECT_EQ(results, (Events{AdEventType::Started, AdEventType::Closed}));
    // With nothing open there is nothing to close, so the answer is false and no second Closed
    // event follows.
    EXPECT_FALSE(ads.CloseEarly());
}

TEST_F(AdsTest, NoFillNeverMakesAnyKindAvailableAndShowsFail) {
    AdsSettings settings;
    settings.fill = AdFill::NoFill;
    Ads ads(settings);
    int loadFailures = 0;
    ads.OnAdEvent.Add([&](const AdEvent& e) { loadFailures += e.type == AdEventType::LoadFailed; });
    ads.Load(AdKind::HighValueRewardedVideo);
    ads.LoadBanner();
    // The wish to show the banner is accepted, but without a loaded banner nothing becomes
    // visible.
    ads.ShowBanner();
    Run(ads, 60.0f);
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::HighValueRewardedVideo, AdKind::Interstitial,
                        AdKind::HighValueInterstitial, AdKind::Banner})
        EXPECT_FALSE(ads.IsAvailable(kind)) << Ads::KindName(kind);
    EXPECT_FALSE(ads.IsBannerVisible());
    EXPECT_GT(loadFailures, 3) << "loads are retried";

    EXPECT_FALSE(ads.ShowRewardedVideo("Revive", Record()));
    EXPECT_FALSE(ads.ShowInterstitial("LevelEnd", Record()));
    // A refused show still reports to its callback, and does so before the call returns, as no
    // time passes here.
    EXPECT_EQ(results, (Events{AdEventType::ShowFailed, AdEventType::ShowFailed}));
    EXPECT_FALSE(ads.IsAdvertOpen());
}

TEST_F(AdsTest, FailedShowsAndOverlappingShowsReportFailure) {
    Ads ads;
    Run(ads, 1.05f);
    ads.SetFailShows(true);
    // This failure uses up the loaded advert, which is why time has to pass before the kind is
    // available again.
    EXPECT_FALSE(ads.ShowInterstitial("TimerUp", Record()));
    EXPECT_FALSE(ads.IsAdvertOpen());
    ads.SetFailShows(false);
    Run(ads, 1.05f);
    EXPECT_TRUE(ads.IsInterstitialAvailable()) << "a failed show reloads";

    ASSERT_TRUE(ads.ShowInterstitial("LevelEnd", Record()));
    // This refusal is different: it comes from the advert already open, so the loaded video is not
    // used up.
    EXPECT_FALSE(ads.ShowRewardedVideo("Revive", Record())) << "one advert at a time";
    EXPECT_TRUE(ads.IsRewardedVideoAvailable()) << "the refused kind keeps its advert";
    Run(ads, 3.05f);
    EXPECT_EQ(results, (Events{AdEventType::ShowFailed, AdEventType::Started, AdEventType::ShowFailed,
                               AdEventType::Closed}))
        << "interstitials are never rewarded";
}

TEST_F(AdsTest, ListenersMayShowTheNextAdvertFromTheCloseCallBack) {
    Ads ads;
    // High-value kinds do not load by themselves; without this call the show in the callback would
    // fail.
    ads.Load(AdKind::HighValueInterstitial);
    Run(ads, 1.05f);
    ASSERT_TRUE(ads.IsHighValueInterstitialAvailable());
    ads.ShowRewardedVideo("Revive", [&](const AdEvent& e) {
        // Works only if the old advert no longer counts as open when Closed is sent, because a
        // show during an open advert is refused.
        if (e.type == AdEventType::Closed) ads.ShowHighValueInterstitial("LevelEnd", Record());
    });
    Run(ads, 3.05f);
    ASSERT_TRUE(ads.IsAdvertOpen());
    EXPECT_EQ(ads.CurrentAdvert()->kind, AdKind::HighValueInterstitial);
    // The first show has its own callback that records nothing, so this Started belongs to the
    // second advert.
    EXPECT_EQ(results, (Events{AdEventType::Started}));
}

TEST_F(AdsTest, BannerIsVisibleOnlyOnceLoadedAndWhileShown) {
    Ads ads;
    // Showing before loading is remembered: the banner appears once it has loaded, with no second
    // call.
    ads.ShowBanner();
    EXPECT_FALSE(ads.IsBannerVisible());
    ads.LoadBanner();
    Run(ads, 1.05f);
    EXPECT_TRUE(ads.IsBannerLoaded());
    EXPECT_TRUE(ads.IsBannerVisible());
    ads.HideBanner();
    EXPECT_FALSE(ads.IsBannerVisible());
    EXPECT_TRUE(ads.IsBannerLoaded());
    // Banners go through ShowBanner and HideBanner; the general Show refuses them even when one is
    // loaded.
    EXPECT_FALSE(ads.Show(AdKind::Banner, "Footer"));
}

TEST_F(AdsTest, ImpressionsReportRevenueToAnalyticsOnceSubscribed) {
    Analytics analytics;
    Ads ads;
    Run(ads, 1.05f);
    ads.ShowInterstitial("LevelEnd");
    Run(ads, 3.05f);
    // Nothing is recorded before the subscription, and the count of 1 below shows that this
    // earlier impression is not added later.
    EXPECT_TRUE(analytics.Events().empty());

    analytics.SubscribeAdRevenue();
    Run(ads, 1.05f);
    ads.ShowRewardedVideo("Revive");
    // The event is there as soon as the show starts, without waiting for the advert to end.
    ASSERT_EQ(analytics.Events().size(), 1u);
    const AnalyticsEvent& e = analytics.Events()[0];
    EXPECT_EQ(e.type, "ad_revenue");
    EXPECT_EQ(e.fields["kind"], "rewarded_video");
    EXPECT_EQ(e.fields["placement"], "Revive");
    EXPECT_GT(e.fields["revenue"].get<double>(), 0.0);
}

TEST_F(AdsTest, ParsesTheFillMode) {
    // Starts as the opposite of the first parsed value, so a parse that wrote nothing would be
    // noticed.
    AdFill fill = AdFill::NoFill;
    EXPECT_TRUE(Ads::ParseFill("fill", fill));
    EXPECT_EQ(fill, AdFill::Fill);
    EXPECT_TRUE(Ads::ParseFill("nofill", fill));
    EXPECT_EQ(fill, AdFill::NoFill);
    // The match is exact, case included. A refused text returns false and leaves the value from
    // the last good parse in place.
    EXPECT_FALSE(Ads::ParseFill("Fill", fill));
    EXPECT_FALSE(Ads::ParseFill("", fill));
    EXPECT_EQ(fill, AdFill::NoFill);
}

}  // namespace
}  // namespace gp
