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
#include "services/SaveManager.h"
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

// Three launches of the bot-played game on day 0, day 1 and day 7 of a
// clock set from the command line (`--now`), on one save: the retention day
// counts launch days, the session count rises once per absence, the daily
// login counters once per claimed day, and a run of five minutes reports it
// when the game closes.
TEST(Attribution, ARealRunOnDaysZeroOneAndSevenCountsLaunchDaysSessionsAndLogins) {
    const DateTime day0 = *DateText::ParseUtcIso("2026-03-01T00:00:00Z");
    HarnessOptions o;
    o.bot = true;
    GameHarness h(o);
    const struct {
        int day, hour;          // of the launch
        double seconds;         // of bot play
        const char* retention;  // the "Retention_D…" sent, or nullptr
        int retentionDay;
        const char* session;      // the "Session:…:Started" sent, or nullptr
        int logins;               // "DailyLoginCount" and "TotalLoginCount" after the day's claim
        const char* sessionTime;  // sent as the game closes, or nullptr
    } launches[] = {
        {0, 10, 310, nullptr, 0, nullptr, 1, "Session_time_5"},
        // The next reward waits a whole day after the last claim: day 1's
        // launch is late enough in the day.
        {1, 16, 40, "Retention_D1", 1, "Session:1:Started", 2, nullptr},
        {7, 9, 40, nullptr, 2, "Session:2:Started", 3, nullptr},  // only the third launch day
    };
    for (const auto& l : launches) {
        SCOPED_TRACE("day " + std::to_string(l.day));
        h.options().now = day0 + Ticks(kTicksPerDay * l.day + kTicksPerDay / 24 * l.hour);
        h.Boot();
        h.StepSeconds(l.seconds);
        std::vector<std::string> retention, sessions;
        for (const AnalyticsEvent& e : h.Events()) {
            if (e.type == "attribution" && e.name.rfind("Retention_D", 0) == 0) retention.push_back(e.name);
            if (e.type == "design" && e.name.rfind("Session:", 0) == 0) sessions.push_back(e.name);
        }
        EXPECT_EQ(retention, l.retention ? std::vector<std::string>{l.retention} : std::vector<std::string>{});
        EXPECT_EQ(sessions, l.session ? std::vector<std::string>{l.session} : std::vector<std::string>{});
        if (l.session) {  // the time away: the calendar gap less the last run
            const double away = h.FindEvent(l.session)->value.value_or(0);
            const double gap = l.day == 1 ? 30 * 3600.0 : (6 * 24 - 7) * 3600.0;
            EXPECT_GT(away, gap - 400);
            EXPECT_LT(away, gap);
        }
        EXPECT_EQ(PrefStore::current->GetInt(AttributionTracker::KEY_RETENTION_DAY), l.retentionDay);
        EXPECT_EQ(PrefStore::current->GetString(AttributionTracker::KEY_LAST_DATE_TIME, ""),
                  std::to_string(DateText::DayStamp(*h.options().now)));
        EXPECT_EQ(SaveManager::LoadInt("DailyLoginCount", 0), l.logins);
        EXPECT_EQ(SaveManager::LoadInt("TotalLoginCount", 0), l.logins);
        // Closing the game reports the session length (the run's own events
        // end with the quit, so they are read through the tracker).
        const size_t before = Attributions(h).size();
        h.game().Focus(false);
        std::vector<std::string> closing = Attributions(h);
        closing.erase(closing.begin(), closing.begin() + static_cast<long>(before));
        EXPECT_EQ(closing, l.sessionTime ? std::vector<std::string>{l.sessionTime} : std::vector<std::string>{});
        h.game().Focus(true);
        h.Quit();
    }
}
