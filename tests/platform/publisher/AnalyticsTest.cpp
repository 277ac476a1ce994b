/*
 * Drives an Analytics object through a fake clock and compares what it writes to a JSON-lines file
 * with what it keeps in memory. The fixture owns the clock value and a temporary path; a test
 * opens that path, sends events and reads the file back while the writer is still alive. Tests
 * that never open a file, or fail to, rely on the in-memory list alone. Captured log lines are
 * shared global state, so they are cleared before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/publisher/Analytics.h"

namespace gp {
namespace {

// The path is rebuilt in SetUp and its file removed in TearDown, so no test sees lines left by an
// earlier one. Tests that write no file still pass through TearDown, where std::remove merely
// returns an error that is ignored.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        // The process id keeps test processes running at the same time from writing to one
        // another's file. Within one process the tests run in turn and reuse the same name.
        _path = (std::filesystem::temp_directory_path() / ("gulpora_events_" + std::to_string(::getpid()) + ".jsonl"))
                    .string();
    }
    void TearDown() override { std::remove(_path.c_str()); }

    // Reads whatever has reached the disk so far. Newlines are stripped by getline, and a file
    // that does not exist yields an empty list instead of a failure, which is why callers assert
    // the size before indexing.
    std::vector<std::string> Lines() const {
        std::ifstream in(_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Seconds reported by the fake clock. The clock lambdas capture the fixture, not the number,
    // so assigning here changes the timestamp of the next event.
    double _time = 0.0;
    std::string _path;
};

TEST_F(AnalyticsTest, WritesOneLineAnEventInTheDocumentedFormat) {
    Analytics analytics([this] { return _time; });
    ASSERT_TRUE(analytics.OpenFile(_path));
    _time = 12.34;
    // The value is a whole float, and the expected text below has 900 with no fraction part.
    analytics.DesignEvent("Session:2:Started", 900.0f);
    _time = 12.5;
    analytics.DesignEvent("FTUE:BeforeLoading");
    // The clock is not moved between this event and the one before, so both carry 12.5: equal
    // timestamps are allowed and both lines are kept.
    analytics.DesignEvent("Level:3_Attempt:1", 0.1f);

    // Read while the writer is still open: every line is flushed as it is sent.
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"t": 12.34, "type": "design", "name": "Session:2:Started", "value": 900})");
    EXPECT_EQ(lines[1], R"({"t": 12.5, "type": "design", "name": "FTUE:BeforeLoading"})");
    // The number must be written at float precision. Widened to double first, 0.1f would print as
    // 0.10000000149011612 and this exact comparison would fail.
    EXPECT_EQ(lines[2], R"({"t": 12.5, "type": "design", "name": "Level:3_Attempt:1", "value": 0.1})");
}

TEST_F(AnalyticsTest, EveryEventTypeParsesBackWithItsFields) {
    Analytics analytics([this] { return _time; });
    ASSERT_TRUE(analytics.OpenFile(_path));
    _time = 1.0;
    // One call for each kind of event, in a fixed order that the indexes below depend on: 0 and 1
    // are resources, 2 to 4 levels, 5 attribution, 6 the suggestion and 7 the ad revenue.
    analytics.ResourceEvent(ResourceFlow::Source, "Coins", 250.0f, "Reward", "Multiplier");
    analytics.ResourceEvent(ResourceFlow::Sink, "Diamonds", 2.0f, "Shop", "Skin");
    analytics.LevelStarted(4);
    analytics.LevelCompleted(4);
    analytics.LevelFailed(5);
    analytics.AttributionEvent("RV_watched_2");
    analytics.RvSuggested("Revive");
    analytics.AdRevenueEvent("interstitial", "LevelEnd", 0.01);

    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 8u);
    std::vector<nlohmann::json> parsed;
    for (const auto& l : lines) parsed.push_back(nlohmann::json::parse(l));

    // Comparing parsed objects ignores spacing and key order but still fails on a missing or an
    // extra field. Numbers compare by value, so 1 matches 1.0.
    EXPECT_EQ(parsed[0], nlohmann::json::parse(R"({"t": 1, "type": "resource", "flow": "Source", "currency": "Coins",
                                                  "amount": 250, "itemType": "Reward", "itemId": "Multiplier"})"));
    EXPECT_EQ(parsed[1]["flow"], "Sink");
    EXPECT_EQ(parsed[1]["currency"], "Diamonds");
    EXPECT_EQ(parsed[2], nlohmann::json::parse(R"({"t": 1, "type": "level_started", "level": 4})"));
    EXPECT_EQ(parsed[3]["type"], "level_completed");
    EXPECT_EQ(parsed[4]["type"], "level_failed");
    EXPECT_EQ(parsed[4]["level"], 5);
    EXPECT_EQ(parsed[5], nlohmann::json::parse(R"({"t": 1, "type": "attribution", "name": "RV_watched_2"})"));
    EXPECT_EQ(parsed[6], nlohmann::json::parse(R"({"t": 1, "type": "rv_suggested", "placement": "Revive"})"));
    EXPECT_EQ(parsed[7]["type"], "ad_revenue");
    EXPECT_EQ(parsed[7]["placement"], "LevelEnd");
    // The revenue is passed as a double and has to survive the trip through text without losing
    // precision.
    EXPECT_DOUBLE_EQ(parsed[7]["revenue"].get<double>(), 0.01);

    // The in-memory list mirrors the file.
    ASSERT_EQ(analytics.Events().size(), 8u);
    EXPECT_EQ(analytics.Events()[5].name, "RV_watched_2");
    EXPECT_EQ(analytics.Events()[5].type, "attribution");
    // Formatting the stored fields again must give the very bytes in the file, so memory and disk
    // cannot drift apart in content or field order.
    EXPECT_EQ(Analytics::FormatLine(analytics.Events()[0].fields), lines[0]);
}

TEST_F(AnalyticsTest, KeepsEventsInMemoryWithValueOnlyWhenGiven) {
    Analytics analytics([this] { return _time; });
    _time = 3.0;
    analytics.DesignEvent("paused:True");
    // A given zero is not the same as no value: this event must have a value of 0, while the one
    // above must have no value key at all.
    analytics.DesignEvent("Levels:Attempts:2", 0.0f);
    ASSERT_EQ(analytics.Events().size(), 2u);
    EXPECT_FALSE(analytics.Events()[0].value.has_value());
    EXPECT_FALSE(analytics.Events()[0].fields.contains("value"));
    ASSERT_TRUE(analytics.Events()[1].value.has_value());
    EXPECT_EQ(*analytics.Events()[1].value, 0.0);
    EXPECT_DOUBLE_EQ(analytics.Events()[1].t, 3.0);
}

TEST_F(AnalyticsTest, NamesThatAreNotPlainTextStayValidJson) {
    Analytics analytics;
    ASSERT_TRUE(analytics.OpenFile(_path));
    analytics.DesignEvent("Quote\"Back\\slash\nNewline");
    // The byte 0xff can never occur in valid UTF-8, and nlohmann's dump throws on it by default.
    // The test asks only that the line still parses, not what the name turns into.
    analytics.DesignEvent(std::string("Bad\xff" "utf8"));
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "Quote\"Back\\slash\nNewline");
    EXPECT_NO_THROW(nlohmann::json::parse(lines[1]));
}

TEST_F(AnalyticsTest, NotifiesEachEventAndAllowsHandlersToSendMore) {
    Analytics analytics;
    std::vector<std::string> seen;
    // The handler sends from inside a send, so DesignEvent has to cope with being re-entered. Only
    // GameLaunched triggers the follow-up, which ends the recursion after one level. Both reads of
    // e come before the nested call, so the handler does not depend on the reference staying valid
    // while the event list grows.
    analytics.OnEvent.Add([&](const AnalyticsEvent& e) {
        seen.push_back(e.name);
        if (e.name == "GameLaunched") analytics.DesignEvent("FollowUp");
    });
    analytics.DesignEvent("GameLaunched");
    // The outer name comes first because the handler records it before it sends the second event.
    EXPECT_EQ(seen, (std::vector<std::string>{"GameLaunched", "FollowUp"}));
    EXPECT_EQ(analytics.Events().size(), 2u);
}

TEST_F(AnalyticsTest, AFileThatCannotBeOpenedIsOneErrorAndEventsStayInMemory) {
    Analytics analytics;
    EXPECT_FALSE(analytics.OpenFile("/nonexistent/dir/events.jsonl"));
    EXPECT_EQ(Log::Captured().size(), 1u);
    EXPECT_TRUE(Log::Contains("/nonexistent/dir/events.jsonl"));
    // Sending after the failed open must still work; the event is simply kept in memory.
    analytics.DesignEvent("GameLaunched");
    EXPECT_EQ(analytics.Events().size(), 1u);
}

}  // namespace
}  // namespace gp
