/*
 * Checks conversion between points in time and their text and tick forms: UTC ISO text, local
 * text, day stamps and ticks counted from year one. Local results depend on the process's time
 * zone, so tests that need a certain zone set TZ first and the fixture restores it afterwards. The
 * replaceable wall clock is shared in the same way and is reset after each test.
 */
#include "platform/storage/DateTime.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace gp {
namespace {

// Runs a test under a fixed time zone and puts the old one back.
class DateTextTest : public ::testing::Test {
protected:
    void SetZone(const char* tz) {
        setenv("TZ", tz, 1);
        // Changing the variable is not enough by itself; tzset makes the C library read it again.
        tzset();
    }
    void SetUp() override {
        const char* old = getenv("TZ");
        // Copied, because a later setenv may invalidate the pointer that getenv returned. Staying
        // empty records that TZ was not set at all.
        if (old) _old = old;
    }
    void TearDown() override {
        if (_old) setenv("TZ", _old->c_str(), 1);
        else unsetenv("TZ");
        tzset();
        WallClock::SetNow(nullptr);
    }

private:
    std::optional<std::string> _old;
};

// A bad literal makes value() throw, which fails the test instead of comparing a wrong time.
DateTime Utc(const std::string& iso) { return DateText::ParseUtcIso(iso).value(); }

TEST_F(DateTextTest, UtcIsoRoundTripsEveryTick) {
    const char* const cases[] = {
        "2026-12-23T07:15:02.1234567Z", "1970-01-01T00:00:00.0000000Z", "1969-12-31T23:59:59.9999999Z",
        "0001-01-01T00:00:00.0000000Z", "9999-12-31T23:59:59.9999999Z", "2024-02-29T12:00:00.0000001Z",
    };
    for (const char* text : cases) {
        const std::optional<DateTime> t = DateText::ParseUtcIso(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(DateText::FormatUtcIso(*t), text);
    }
    EXPECT_EQ(Utc("2026-12-23T07:15:02Z"), Utc("2026-12-23T07:15:02.0000000Z"));
    // Half a second is 5,000,000 ticks, so a short fraction is filled up on the right, not read as
    // 5 ticks.
    EXPECT_EQ(Utc("2026-12-23T07:15:02.5Z").time_since_epoch().count() % kTicksPerSecond, 5000000);
}

TEST_F(DateTextTest, UtcIsoRejectsMalformedText) {
    const char* const cases[] = {
        "", "2026-12-23", "2026-12-23T07:15:02", "2026-12-23 07:15:02Z", "2026-13-01T00:00:00Z",
        "2026-02-29T00:00:00Z", "2026-12-23T24:00:00Z", "2026-12-23T07:15:02.Z", "2026-12-23T07:15:02.12345678Z",
        "0000-01-01T00:00:00Z", "2026-12-23T07:15:02Zjunk", "+026-12-23T07:15:02Z",
    };
    for (const char* text : cases) EXPECT_FALSE(DateText::ParseUtcIso(text)) << text;
}

TEST_F(DateTextTest, LocalTextUsesTheZoneAndReadsBack) {
    // POSIX zone text counts westwards, so CET-1 is one hour ahead of UTC, and summer time adds
    // another from the last Sunday in March to the last in October.
    SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const DateTime winter = Utc("2026-12-23T07:15:02.9000000Z");
    EXPECT_EQ(DateText::FormatLocal(winter), "2026-12-23 08:15:02");
    // Local text holds whole seconds: the .9 was cut off, not rounded up, so it reads back as :02
    // exactly.
    EXPECT_EQ(DateText::ParseLocal("2026-12-23 08:15:02"), Utc("2026-12-23T07:15:02Z"));
    EXPECT_EQ(DateText::FormatLocal(Utc("2026-07-01T22:30:00Z")), "2026-07-02 00:30:00");
    EXPECT_EQ(DateText::ParseLocal("2026-07-02 00:30:00"), Utc("2026-07-01T22:30:00Z"));
}

TEST_F(DateTextTest, LocalParseRejectsMalformedText) {
    const char* const cases[] = {"", "garbage", "2026-12-23", "2026-12-23T08:15:02", "2026-12-23 08:15",
                                 "2026-02-30 08:15:02", "2026-12-23 08:15:02 ", "12/23/2026 8:15:02 AM"};
    for (const char* text : cases) EXPECT_FALSE(DateText::ParseLocal(text)) << text;
}

TEST_F(DateTextTest, DayStampIsLocalMidnightInTicksSinceYearOne) {
    SetZone("UTC0");
    const DateTime t = Utc("2026-12-23T07:15:02.5Z");
    // This is 739,972 whole days of 864,000,000,000 ticks each; the time of day is dropped.
    EXPECT_EQ(DateText::DayStamp(t), 639335808000000000);
    EXPECT_EQ(DateText::FormatDayStamp(t), "639335808000000000");
    // Ten hours west of Greenwich it is still the 22nd.
    SetZone("XYZ+10");
    EXPECT_EQ(DateText::DayStamp(t), 639335808000000000 - kTicksPerDay);
    // Ten hours back from 23:59:59 is 13:59:59, still the 23rd.
    EXPECT_EQ(DateText::DayStamp(Utc("2026-12-23T23:59:59Z")), 639335808000000000);
}

TEST_F(DateTextTest, DayStampParseFallsBackOnBadText) {
    EXPECT_EQ(DateText::ParseDayStamp("639335808000000000"), 639335808000000000);
    // The run of twenty nines is too large for a signed 64-bit number and must be refused, not
    // wrapped.
    const char* const bad[] = {"", "-5", "12ab", " 12", "99999999999999999999", "1.5"};
    for (const char* text : bad) {
        EXPECT_FALSE(DateText::ParseDayStamp(text)) << text;
        EXPECT_EQ(DateText::ParseDayStamp(text, 42), 42) << text;
    }
}

TEST_F(DateTextTest, TicksSinceYearOneMatchTheCalendar) {
    EXPECT_EQ(DateText::ToTicks(Utc("1970-01-01T00:00:00Z")), 719162 * kTicksPerDay);
    EXPECT_EQ(DateText::ToTicks(Utc("0001-01-01T00:00:00Z")), 0);
    const DateTime t = Utc("2026-12-23T07:15:02.1234567Z");
    EXPECT_EQ(DateText::FromTicks(DateText::ToTicks(t)), t);
}

TEST_F(DateTextTest, WallClockCanBeMovedAndRestored) {
    const DateTime fixed = Utc("2030-01-01T00:00:00Z");
    // The lambda refers to the local variable, so the clock must be reset before it is read
    // outside this test.
    WallClock::SetNow([&] { return fixed; });
    EXPECT_EQ(WallClock::UtcNow(), fixed);
    WallClock::SetNow(nullptr);
    EXPECT_LT(WallClock::UtcNow(), fixed);
    EXPECT_GT(WallClock::UtcNow(), Utc("2020-01-01T00:00:00Z"));
}

}  // namespace
}  // namespace gp
