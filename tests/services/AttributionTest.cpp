// Retention days, session length and advert revenue as a booted game sends them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/publisher/Ads.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PrefStore.h"
#include "services/AdvertController.h"
#include "services/AttributionTracker.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {

std::vector<std::string> Attributions(const GameHarness& h) {
    std::vector<std::string> out;
    for (const AnalyticsEvent& e : h.Events())
        if (e.type == "attribution") out.push_back(e.name);
    return out;
}

struct ClockAt {
    explicit ClockAt(DateTime& t) {
        WallClock::SetNow([&t] { return t; });
    }
    ~ClockAt() { WallClock::SetNow(nullptr); }
};

}  // namespace

TEST(Attribution, RetentionCountsLaunchDaysNotCalendarDays) {
    DateTime now = *DateText::ParseUtcIso("2026-03-01T12:00:00Z");
    ClockAt clock(now);
    GameHarness h;
    // Day n's launch, with gaps of one to three calendar days between them.
    std::vector<std::pair<int, std::string>> sent;
    for (int launch = 1; launch <= 15; ++launch) {
        h.Boot();
        h.Step(3);
        for (const std::string& name : Attributions(h))
            if (name.rfind("Retention_D", 0) == 0) sent.push_back({launch, name});
        if (launch == 5) {  // a second launch the same day counts nothing
            h.Boot();
            h.Step(3);
            EXPECT_TRUE(Attributions(h).empty());
        }
        now += Ticks(kTicksPerDay * (1 + launch % 3));
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {2, "Retention_D1"}, {4, "Retention_D3"}, {8, "Retention_D7"}, {15, "Retention_D14"}};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(PrefStore::current->GetInt(AttributionTracker::KEY_RETENTION_DAY), 14);
}

TEST(Attribution, SessionLengthIsRealTimeAcrossLevelLoadsAndAdverts) {
    GameHarness h;
    h.Boot();
    h.Step(2);
    AttributionTracker* tracker = AttributionTracker::instance;
    ASSERT_NE(tracker, nullptr);
    // An advert holds the game at time scale 0; a level load rebuilds the scene.
    Time::SetTimeScale(0.0f);
    h.StepSeconds(60);
    Time::SetTimeScale(1.0f);
    h.game().engine()->scenes().LoadScene("Level");
    h.StepSeconds(180);
    EXPECT_EQ(AttributionTracker::instance, tracker);
    EXPECT_NEAR(tracker->currentSessionTime, 240.0f, 1.0f);

    const struct {
        float minutes;
        const char* sent;  // nullptr: nothing
    } brackets[] = {{4, nullptr}, {12, "Session_time_10"}, {25, "Session_time_20"}, {37, "Session_time_30"}};
    for (const auto& b : brackets) {
        SCOPED_TRACE(b.minutes);
        tracker->currentSessionTime = b.minutes * 60.0f;
        size_t before = Attributions(h).size();
        h.game().Focus(false);
        std::vector<std::string> now = Attributions(h);
        if (!b.sent) {
            EXPECT_EQ(now.size(), before);
        } else {
            ASSERT_EQ(now.size(), before + 1);
            EXPECT_EQ(now.back(), b.sent);
        }
        h.game().Focus(true);
    }
}

TEST(Attribution, EveryAdvertShownWritesOneRevenueEvent) {
    GameHarness h;
    ASSERT_TRUE(h.BootToStartScreen());
    auto revenueEvents = [&h] {
        int n = 0;
        for (const AnalyticsEvent& e : h.Events()) n += e.type == "ad_revenue";
        return n;
    };
    h.StepSeconds(2);  // the banner loads and shows
    int banners = 0;
    for (const AnalyticsEvent& e : h.Events())
        banners += e.type == "ad_revenue" && e.fields.value("kind", "") == "banner";
    EXPECT_EQ(banners, 1);  // the banner shown at start, once
    const int before = revenueEvents();
    int impressions = 0;
    Ads::current->OnImpression.Add([&](const AdImpression&) { ++impressions; });
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(h.StepUntil([] { return Ads::current->IsInterstitialAvailable(); }, 30));
        ASSERT_TRUE(Ads::current->ShowInterstitial("TestPlacement"));
        h.StepUntil([] { return !Ads::current->IsAdvertOpen(); }, 30);
        h.StepSeconds(1);
    }
    ASSERT_TRUE(h.StepUntil([] { return Ads::current->IsRewardedVideoAvailable(); }, 30));
    ASSERT_TRUE(Ads::current->ShowRewardedVideo("TestVideo"));
    h.StepUntil([] { return !Ads::current->IsAdvertOpen(); }, 60);
    EXPECT_GE(impressions, 3);
    EXPECT_EQ(revenueEvents() - before, impressions);
}
