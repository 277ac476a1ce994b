#include "util/CurrencyFormat.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace gp {
namespace {

const char* const kNamedSuffixes[] = {"", "K", "M", "B", "T"};
constexpr int kNamedSuffixCount = 5;

// Past T: two letters counted from "aa". A finite double stays below
// 1000^103, so k - 5 <= 97 and the first letter never passes 'd'.
std::string Suffix(int k) {
    if (k < kNamedSuffixCount) return kNamedSuffixes[k];
    const int n = k - kNamedSuffixCount;
    std::string s(2, 'a');
    s[0] = static_cast<char>('a' + n / 26);
    s[1] = static_cast<char>('a' + n % 26);
    return s;
}

// hundredths = mantissa × 100 as an integer; writes "0.##": trailing zeros
// and a trailing point dropped.
std::string FormatHundredths(int64_t hundredths) {
    const long long whole = static_cast<long long>(hundredths / 100);
    const int cents = static_cast<int>(hundredths % 100);
    char buf[32];
    if (cents == 0) {
        std::snprintf(buf, sizeof buf, "%lld", whole);
    } else if (cents % 10 == 0) {
        std::snprintf(buf, sizeof buf, "%lld.%d", whole, cents / 10);
    } else {
        std::snprintf(buf, sizeof buf, "%lld.%02d", whole, cents);
    }
    return buf;
}

}  // namespace

std::string CurrencyFormat::FormatNumber(double value) {
    if (!(value >= 1.0)) return "0";  // also NaN
    if (value > DBL_MAX) value = DBL_MAX;

    // Above 2^53 a double holds no exact decimal digits, and 1.5e27 divided
    // by a rounded 10^25 floors to 149: nudge such values up a few ulps so
    // they read as written ("1.5ae"). Below 2^53 integers stay exact.
    if (value >= 9007199254740992.0) value = std::fmin(value * (1.0 + 8.0 * DBL_EPSILON), DBL_MAX);

    int k = static_cast<int>(std::log(value) / std::log(1000.0));
    // The quotient of logs can land just under an integer for exact powers
    // (1e6, 1e15); settle k against the powers themselves.
    while (k > 0 && value < std::pow(1000.0, k)) --k;
    while (value >= std::pow(1000.0, k + 1)) ++k;

    if (k == 0) return FormatHundredths(static_cast<int64_t>(std::floor(value)) * 100);

    // value / 1000^k rounded down to two decimals, as one division by
    // 10^(3k - 2): the divisor is exact up to 10^22, so an integer amount
    // gives the exact floor (1150 -> 1.15K, not 1.14K).
    double hundredths = std::floor(value / std::pow(10.0, 3 * k - 2));
    // k was settled against rounded powers; keep the mantissa in [1, 999.99].
    if (hundredths < 100.0) hundredths = 100.0;
    if (hundredths > 99999.0) hundredths = 99999.0;
    return FormatHundredths(static_cast<int64_t>(hundredths)) + Suffix(k);
}

std::string CurrencyFormat::OneDecimal(double value) {
    if (!std::isfinite(value)) return "0";
    const double tenths = std::nearbyint(value * 10.0);
    char buf[48];
    if (std::fmod(tenths, 10.0) == 0.0)
        std::snprintf(buf, sizeof buf, "%.0f", tenths / 10.0);
    else
        std::snprintf(buf, sizeof buf, "%.1f", tenths / 10.0);
    std::string s = buf;
    return s == "-0" ? "0" : s;
}

}  // namespace gp
