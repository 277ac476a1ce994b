/*
 * Converts instants to and from text and tick counts, and supplies the current time from a
 * replaceable source. Calendar arithmetic runs on day counts through DaysFromCivil and
 * CivilFromDays; the C library is used just for the local time zone. A DateTime counts from 1970
 * while stored ticks count from year 1, so ToTicks and FromTicks shift by kDaysYear1To1970. The
 * date parsers share ReadFields for the fixed-width part and refuse trailing text.
 */
#include "platform/storage/DateTime.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace gp {
namespace {

// An empty function means the system clock is used.
std::function<DateTime()>& NowOverride() {
    static std::function<DateTime()> now;
    return now;
}

// Days between 0001-01-01 and 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kDaysYear1To1970 = 719162;

struct CivilDate {
    int64_t year;
    int month;
    int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (400-year eras).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years start in March here, which puts the leap day last; January and February belong to the
    // year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097
    // + 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round the era down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras of 146097 days.
CivilDate CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days so that dividing by 365 gives the year of the era. On the era's last
    // day, 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the correction it would be
    // 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp 0 is March, so 10 and 11 are January and February, which belong to the next civil year.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

// m must be 1 to 12, since it indexes the table.
int DaysInMonth(int64_t y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Rounds down instead of toward zero, so that one tick before 1970 falls on day -1 and not on day
// 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Reads exactly n digits at pos.
bool ReadDigits(const std::string& s, size_t& pos, size_t n, int& out) {
    // pos and out change only when all n digits were read.
    if (pos + n > s.size()) return false;
    int v = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += n;
    out = v;
    return true;
}

bool Expect(const std::string& s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// "YYYY-MM-DD?HH:MM:SS" with the given separator; ranges checked.
bool ReadFields(const std::string& s, size_t& pos, char sep, Fields& f) {
    if (!ReadDigits(s, pos, 4, f.year) || !Expect(s, pos, '-') || !ReadDigits(s, pos, 2, f.month) ||
        !Expect(s, pos, '-') || !ReadDigits(s, pos, 2, f.day) || !Expect(s, pos, sep) ||
        !ReadDigits(s, pos, 2, f.hour) || !Expect(s, pos, ':') || !ReadDigits(s, pos, 2, f.minute) ||
        !Expect(s, pos, ':') || !ReadDigits(s, pos, 2, f.second))
        return false;
    if (f.year < 1 || f.month < 1 || f.month > 12) return false;
    // The month has to be checked before this, because DaysInMonth uses it as an index.
    if (f.day < 1 || f.day > DaysInMonth(f.year, f.month)) return false;
    return f.hour <= 23 && f.minute <= 59 && f.second <= 59;
}

// Floors, so half a second before 1970 becomes -1 and not 0.
std::time_t ToTimeT(DateTime t) {
    return static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(t).time_since_epoch().count());
}

// False when the C library cannot express the instant as calendar fields; callers then fall back
// to UTC.
bool LocalFields(DateTime t, std::tm& out) {
    const std::time_t secs = ToTimeT(t);
    return localtime_r(&secs, &out) != nullptr;
}

DateTime Clamp(DateTime t, DateTime lo, DateTime hi) { return t < lo ? lo : (t > hi ? hi : t); }

}  // namespace

DateTime WallClock::UtcNow() {
    if (NowOverride()) return NowOverride()();
    // The system clock may tick finer than 100 ns; the excess is dropped.
    return std::chrono::floor<Ticks>(std::chrono::system_clock::now());
}

void WallClock::SetNow(std::function<DateTime()> now) { NowOverride() = std::move(now); }

std::string DateText::FormatLocal(DateTime t) {
    std::tm tm{};
    if (!LocalFields(t, tm)) {
        // Out of the C library's range: the UTC fields are the best we have.
        const std::string iso = FormatUtcIso(t);
        // Takes the date and the time from around the 'T' and leaves out the fraction.
        return iso.substr(0, 10) + " " + iso.substr(11, 8);
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::optional<DateTime> DateText::ParseLocal(const std::string& text) {
    size_t pos = 0;
    Fields f;
    if (!ReadFields(text, pos, ' ', f) || pos != text.size()) return std::nullopt;
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0.
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    tm.tm_isdst = -1;  // let the C library decide daylight saving
    const std::time_t secs = std::mktime(&tm);
    if (secs == static_cast<std::time_t>(-1)) return std::nullopt;
    return DateTime(std::chrono::seconds(secs));
}

std::string DateText::FormatUtcIso(DateTime t) {
    const DateTime lo = FromTicks(0);
    // The last tick of 9999-12-31. Clamping to it keeps the year at four digits, which the
    // fixed-width parser needs.
    const DateTime hi = FromTicks((DaysFromCivil(10000, 1, 1) + kDaysYear1To1970) * kTicksPerDay - 1);
    const int64_t ticks = Clamp(t, lo, hi).time_since_epoch().count();
    const int64_t days = FloorDiv(ticks, kTicksPerDay);
    // Never negative, because days was rounded down. One tick before 1970 gives day -1 and
    // 863999999999 ticks, printed as 1969-12-31T23:59:59.9999999Z.
    const int64_t inDay = ticks - days * kTicksPerDay;
    const CivilDate d = CivilFromDays(days);
    const int64_t secs = inDay / kTicksPerSecond;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07dZ", static_cast<int>(d.year), d.month,
                  d.day, static_cast<int>(secs / 3600), static_cast<int>(secs / 60 % 60),
                  static_cast<int>(secs % 60), static_cast<int>(inDay % kTicksPerSecond));
    return buf;
}

std::optional<DateTime> DateText::ParseUtcIso(const std::string& text) {
    size_t pos = 0;
    Fields f;
    if (!ReadFields(text, pos, 'T', f)) return std::nullopt;
    int64_t fraction = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        size_t digits = 0;
        // Stops after seven digits; an eighth is then met where 'Z' is expected and the text is
        // refused.
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < 7) {
            fraction = fraction * 10 + (text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0) return std::nullopt;
        // Pads to whole ticks: ".5" is read as 5 and becomes 5000000.
        for (; digits < 7; ++digits) fraction *= 10;
    }
    if (!Expect(text, pos, 'Z') || pos != text.size()) return std::nullopt;
    const int64_t days = DaysFromCivil(f.year, f.month, f.day);
    const int64_t secs = days * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
    return DateTime(Ticks(secs * kTicksPerSecond + fraction));
}

// Saturating: a tick count read from an old file may be anything.
int64_t DateText::ToTicks(DateTime t) {
    int64_t out;
    // The offset is positive, so the sum can overflow only upward.
    if (__builtin_add_overflow(t.time_since_epoch().count(), kDaysYear1To1970 * kTicksPerDay, &out))
        return INT64_MAX;
    return out;
}

DateTime DateText::FromTicks(int64_t ticks) {
    int64_t out;
    // Subtracting a positive offset can overflow only downward, hence the minimum.
    if (__builtin_sub_overflow(ticks, kDaysYear1To1970 * kTicksPerDay, &out)) out = INT64_MIN;
    return DateTime(Ticks(out));
}

int64_t DateText::DayStamp(DateTime t) {
    std::tm tm{};
    int64_t days;
    if (LocalFields(t, tm)) {
        // Counts the local calendar date as a plain day number, so stamps are whole multiples of
        // kTicksPerDay and a day of 23 or 25 hours at a clock change still counts as one.
        days = DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    } else {
        days = FloorDiv(t.time_since_epoch().count(), kTicksPerDay);
    }
    return (days + kDaysYear1To1970) * kTicksPerDay;
}

std::optional<int64_t> DateText::ParseDayStamp(const std::string& text) {
    // from_chars would accept a leading minus, so the first character must be a digit.
    if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, v);
    // Fails on a number too large for int64_t and on anything after the digits.
    if (res.ec != std::errc() || res.ptr != end) return std::nullopt;
    return v;
}

}  // namespace gp
