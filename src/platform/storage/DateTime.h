#pragma once
// Wall-clock time for what the player's calendar decides (sessions, days,
// cooldowns), kept apart from game time. A DateTime is an instant; "local"
// only ever describes a text form of it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ratio>
#include <string>

namespace gp {

// 100-nanosecond ticks: the resolution of every stored date.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
using DateTime = std::chrono::time_point<std::chrono::system_clock, Ticks>;

inline constexpr int64_t kTicksPerSecond = 10000000;
inline constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;

// The one place that reads the system clock, so tests can move "now".
class WallClock {
public:
    static DateTime UtcNow();
    // nullptr restores the system clock.
    static void SetNow(std::function<DateTime()> now);
};

// Text forms of dates. Every Format has a Parse that reads back exactly what
// it wrote; parsers return nullopt for anything else.
class DateText {
public:
    // Local date and time to the second, "2026-12-23 07:15:02"; fixed, not
    // the locale's, so a file written in one language reads in another.
    static std::string FormatLocal(DateTime t);
    static std::optional<DateTime> ParseLocal(const std::string& text);
    static std::string LocalNow() { return FormatLocal(WallClock::UtcNow()); }

    // UTC with all seven tick digits, "2026-12-23T07:15:02.1234567Z"; years
    // are clamped to 0001..9999. Parse also accepts fewer fraction digits.
    static std::string FormatUtcIso(DateTime t);
    static std::optional<DateTime> ParseUtcIso(const std::string& text);

    // Ticks since 0001-01-01 00:00 UTC, the form older saves used for dates.
    static int64_t ToTicks(DateTime t);
    static DateTime FromTicks(int64_t ticks);

    // Day stamps: the local midnight of t's day as ticks since 0001-01-01 of
    // the local calendar, written as a decimal string. Two stamps are days
    // apart by (b - a) / kTicksPerDay.
    static int64_t DayStamp(DateTime t);
    static std::string FormatDayStamp(DateTime t) { return std::to_string(DayStamp(t)); }
    static std::optional<int64_t> ParseDayStamp(const std::string& text);
    static int64_t ParseDayStamp(const std::string& text, int64_t fallback) {
        return ParseDayStamp(text).value_or(fallback);
    }
};

}  // namespace gp
