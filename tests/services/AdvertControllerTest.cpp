// Interstitial pacing, the rewarded-video front and the day counter.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/audio/AudioListener.h"
#include "platform/core/Time.h"
#include "platform/publisher/Ads.h"
#include "platform/storage/DateTime.h"
#include "platform/storage/PrefStore.h"
#include "services/AdvertController.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
struct Booted {
    explicit Booted(nlohmann::json tuning = nlohmann::json::object()) : h(Options(std::move(tuning))) {
        EXPECT_TRUE(h.BootToStartScreen());
        h.StepSeconds(2);  // every advert kind has loaded
        ads = AdvertController::instance;
    }
    static HarnessOptions Options(nlohmann::json tuning) {
        HarnessOptions o;
        o.tuning = std::move(tuning);
        return o;
    }
    // One level end at `attempts` of all time; true when an interstitial
    // opened. It is watched to its end.
    bool LevelEnd(int attempts, double playSeconds = 0) {
        h.StepSeconds(playSeconds);
        ads->attempts = attempts;
        SaveManager::SaveInt(AdvertController::KEY_ATTEMPTS, attempts);
        bool shown = ads->ShowInterstitial("LevelEnd");
        if (shown) h.StepUntil([] { return !Ads::current->IsAdvertOpen(); }, 10);
        h.StepSeconds(2);  // reloaded
        return shown;
    }
    GameHarness h;
    AdvertController* ads = nullptr;
};

// A new launch on the same save; returns its controller.
AdvertController& Relaunch(GameHarness& h) {
    h.Relaunch();
    h.StepUntil([] { return AdvertController::instance != nullptr; }, 2);
    if (!AdvertController::instance) throw std::runtime_error("no advert controller after a relaunch");
    return *AdvertController::instance;
}

// The wall clock moved on by `days` (it keeps running: the game reads it).
void ClockAhead(int days) {
    WallClock::SetNow([days] {
        return std::chrono::time_point_cast<Ticks>(std::chrono::system_clock::now()) + std::chrono::hours(24 * days);
    });
}

std::vector<int> ShownAt(Booted& b, int levels, double playSeconds) {
    std::vector<int> shown;
    for (int a = 0; a < levels; ++a)
        if (b.LevelEnd(a, playSeconds)) shown.push_back(a);
    return shown;
}
}  // namespace

TEST(InterstitialPacing, DefaultTimerWaitsForThreeAttemptsAndFortySeconds) {
    Booted b;
    EXPECT_EQ(ShownAt(b, 7, 25), (std::vector<int>{3, 5}));  // 27 s a level: every second one
    EXPECT_EQ(b.h.Save().GetInt("attemptsAtLastIS").value_or(-1), 5);
    EXPECT_EQ(b.h.Save().GetInt("TotalNumberOfISWatched").value_or(0), 2);
    EXPECT_NE(b.h.FindEvent("IS_watched_2"), nullptr);
}

TEST(InterstitialPacing, AWatchedVideoBlocksInterstitialsForTheCooldown) {
    Booted b;
    b.h.StepSeconds(41);
    b.ads->OnAdEvent({AdKind::RewardedVideo, AdEventType::Rewarded, "RewardMultiplier", ""});
    EXPECT_FALSE(b.LevelEnd(4, 30));  // 30 s after the video: cooldown of 80 s
    EXPECT_FALSE(b.LevelEnd(5, 45));  // 77 s after
    EXPECT_TRUE(b.LevelEnd(6, 5));
}

TEST(InterstitialPacing, ByAttemptCountsFromTheLastShown) {
    Booted b(nlohmann::json{{"I_IS_BY_ATTEMPT", 2}});
    EXPECT_EQ(ShownAt(b, 10, 0), (std::vector<int>{3, 5, 7, 9}));
}

TEST(InterstitialPacing, EvolutivePerAttemptUsesTheLevelBands) {
    struct Case {
        const char* key;
        int levelIndex;
        std::vector<int> shown;
    } cases[] = {{"B_EVOLUTIVEIS_PERATTEMPT_HIGH_TO_LOW", 2, {3, 4, 5, 6}},
                 {"B_EVOLUTIVEIS_PERATTEMPT_HIGH_TO_LOW", 8, {3, 6}},
                 {"B_EVOLUTIVEIS_PERATTEMPT_LOW_TO_HIGH", 2, {3, 6}},
                 {"B_EVOLUTIVEIS_PERATTEMPT_LOW_TO_HIGH", 5, {3, 5}},
                 {"B_EVOLUTIVEIS_PERATTEMPT_LOW_TO_HIGH", 9, {3, 4, 5, 6}}};
    for (const Case& c : cases) {
        Booted b(nlohmann::json{{c.key, true}});
        AdvertController::instance->levelIndex = c.levelIndex;
        EXPECT_EQ(ShownAt(b, 7, 0), c.shown) << c.key << " at index " << c.levelIndex;
    }
}

TEST(InterstitialPacing, EvolutivePerDaySpacingFollowsTheLaunchDays) {
    struct Case {
        const char* key;
        float day0, day1, day2;
    } cases[] = {{"B_EVOLUTIVEIS_PERDAY_HIGH_TO_LOW", 20, 30, 40}, {"B_EVOLUTIVEIS_PERDAY_LOW_TO_HIGH", 60, 50, 40}};
    for (const Case& c : cases) {
        ClockAhead(0);
        Booted b(nlohmann::json{{c.key, true}});
        EXPECT_EQ(b.ads->interstitialDelay, c.day0);
        // 14 s a level: with 20 s every second level end shows one from the
        // third attempt on; 60 s are first reached at the fourth, then every fifth.
        EXPECT_EQ(ShownAt(b, 10, 12), c.day0 < 30 ? (std::vector<int>{3, 5, 7, 9}) : (std::vector<int>{4, 9}))
            << c.key;
        // Ten calendar days later is only the second launch day.
        ClockAhead(10);
        EXPECT_EQ(Relaunch(b.h).interstitialDelay, c.day1);
        ClockAhead(11);
        EXPECT_EQ(Relaunch(b.h).interstitialDelay, c.day2);
        WallClock::SetNow(nullptr);
    }
}

TEST(DayCounter, CountsLaunchDaysAndSurvivesBadStamps) {
    DateTime start = WallClock::UtcNow();
    Booted b;
    EXPECT_EQ(b.ads->currentDay, 0);
    EXPECT_EQ(Relaunch(b.h).currentDay, 0);  // same day
    ClockAhead(1);
    EXPECT_EQ(Relaunch(b.h).currentDay, 1);
    // A stamp after today (the clock was set back) or one that does not parse
    // keeps the days counted so far.
    for (std::string stamp : {std::to_string(DateText::DayStamp(start) + 5 * kTicksPerDay), std::string("garbage")}) {
        PrefStore::current->SetString(AdvertController::KEY_LAST_DAY_PLAYED_STRING, stamp);
        EXPECT_EQ(Relaunch(b.h).currentDay, 1) << stamp;
        EXPECT_EQ(PrefStore::current->GetString(AdvertController::KEY_LAST_DAY_PLAYED_STRING),
                  std::to_string(DateText::DayStamp(start + std::chrono::hours(24))));
    }
    WallClock::SetNow(nullptr);
}

TEST(RewardedVideo, OneRewardPerRequestEvenWhenTheEventComesTwice) {
    Booted b;
    GameManager* gm = GameManager::gm;
    int paid = 0;
    gm->ShowRV([&paid] { ++paid; }, "Revive");
    ASSERT_TRUE(Ads::current->IsAdvertOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(AudioListener::volume.load(), 0.0f);
    b.ads->OnAdEvent({AdKind::RewardedVideo, AdEventType::Rewarded, "Revive", ""});
    b.ads->OnAdEvent({AdKind::RewardedVideo, AdEventType::Rewarded, "Revive", ""});
    EXPECT_EQ(paid, 1);
    b.h.StepUntil([] { return !Ads::current->IsAdvertOpen(); }, 10);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume.load(), 1.0f);
    EXPECT_EQ(b.h.Save().GetInt("TotalNumberOfRvsWatched").value_or(0), 3);
    EXPECT_NE(b.h.FindEvent("RV_watched_2"), nullptr);
}

TEST(RewardedVideo, AShowFailureAfterTheStartRestoresTimeAndSound) {
    Booted b;
    b.ads->OnAdEvent({AdKind::RewardedVideo, AdEventType::Started, "Revive", ""});
    EXPECT_EQ(Time::timeScale(), 0.0f);
    b.ads->OnAdEvent({AdKind::RewardedVideo, AdEventType::ShowFailed, "Revive", "network"});
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(AudioListener::volume.load(), 1.0f);
}

TEST(RewardedVideo, AReadyHighValueInterstitialIsNoVideo) {
    Booted b;
    // Both videos used up and not refilled; the high-value interstitial stays ready.
    Ads* ads = Ads::current;
    ads->SetFill(AdFill::NoFill);
    for (AdKind kind : {AdKind::RewardedVideo, AdKind::HighValueRewardedVideo}) {
        ASSERT_TRUE(ads->Show(kind, "test"));
        ASSERT_TRUE(ads->CloseEarly());
    }
    ASSERT_TRUE(ads->IsHighValueInterstitialAvailable());
    GameManager* gm = GameManager::gm;
    EXPECT_FALSE(gm->CheckForRvOrHighValueAdAvailable());
    int paid = 0;
    gm->ShowRV([&paid] { ++paid; }, "Revive");
    EXPECT_FALSE(ads->IsAdvertOpen());
    EXPECT_FALSE(gm->currentRvCallback);
    EXPECT_EQ(paid, 0);
}
