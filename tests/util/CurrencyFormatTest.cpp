/*
 * Checks two ways of turning a double into display text. Each FormatCase pairs an amount with the
 * exact string expected, and one parameterised test feeds the tables through FormatNumber. The
 * tables move from plain amounts through K, M, B and T to two-letter suffixes, then to values that
 * are not finite. Two standalone tests add a walk over powers of 1000 and the separate rules of
 * OneDecimal.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "util/CurrencyFormat.h"

namespace {

using gp::CurrencyFormat;

struct FormatCase {
    double value;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// FormatCase. Without it a failing parameter would not print as "1234 -> 1.23K".
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.value << " -> " << c.expected; }

class CurrencyFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CurrencyFormatTest, Formats) {
    EXPECT_EQ(CurrencyFormat::FormatNumber(GetParam().value), GetParam().expected);
}

// Below 1000 the fraction is cut, not rounded, so 999.9 gives "999". A negative amount gives "0",
// however large it is.
INSTANTIATE_TEST_SUITE_P(BelowOneThousand, CurrencyFormatTest, ::testing::Values(
    FormatCase{0.5, "0"}, FormatCase{0.0, "0"}, FormatCase{-1500.0, "0"}, FormatCase{1.0, "1"},
    FormatCase{1.99, "1"}, FormatCase{999.0, "999"}, FormatCase{999.9, "999"}));

// Two decimals at most, also cut: 999999 is 999.999K and must read "999.99K", not "1000K".
// Trailing zeros go, inner ones stay, as in "1.5K" and "1.05K".
INSTANTIATE_TEST_SUITE_P(Suffixes, CurrencyFormatTest, ::testing::Values(
    FormatCase{1000.0, "1K"}, FormatCase{1234.0, "1.23K"}, FormatCase{1500.0, "1.5K"},
    FormatCase{1050.0, "1.05K"}, FormatCase{1999.0, "1.99K"}, FormatCase{999999.0, "999.99K"},
    FormatCase{1e6, "1M"}, FormatCase{1.5e6, "1.5M"}, FormatCase{2.5e9, "2.5B"},
    FormatCase{1e12, "1T"}, FormatCase{999999999.0, "999.99M"}, FormatCase{999999999999.0, "999.99B"},
    FormatCase{999999999999999.0, "999.99T"}));

// Amounts whose quotient by 1000 is not exact in binary must not lose a cent.
INSTANTIATE_TEST_SUITE_P(RoundsDownWithoutBinaryError, CurrencyFormatTest, ::testing::Values(
    FormatCase{1150.0, "1.15K"}, FormatCase{1010.0, "1.01K"}, FormatCase{4350.0, "4.35K"},
    FormatCase{8.29e6, "8.29M"}, FormatCase{1.13e9, "1.13B"}, FormatCase{5.57e12, "5.57T"}));

// Letters start at 1000^5 and count in base 26: 1e33 is 1000^11, index 6, so "ag". 1e90 has index
// 25, "az", and 1e93 rolls over to "ba".
INSTANTIATE_TEST_SUITE_P(LetterSuffixes, CurrencyFormatTest, ::testing::Values(
    FormatCase{1e15, "1aa"}, FormatCase{2.34e17, "234aa"}, FormatCase{1e18, "1ab"},
    FormatCase{9.2233720368547758e18, "9.22ab"},  // the largest 64-bit balance
    FormatCase{1e33, "1ag"}, FormatCase{1.5e27, "1.5ae"}, FormatCase{2.34e45, "2.34ak"},
    FormatCase{1e90, "1az"}, FormatCase{1e93, "1ba"}, FormatCase{4.2e96, "4.2bb"},
    FormatCase{1e308, "100dt"}, FormatCase{DBL_MAX, "179.76dt"}));

// Positive infinity reads the same as DBL_MAX.
INSTANTIATE_TEST_SUITE_P(NotFinite, CurrencyFormatTest, ::testing::Values(
    FormatCase{std::numeric_limits<double>::quiet_NaN(), "0"},
    FormatCase{-std::numeric_limits<double>::infinity(), "0"},
    FormatCase{std::numeric_limits<double>::infinity(), "179.76dt"}));

TEST(CurrencyFormat, EveryPowerOfAThousandIsOneWithItsSuffix) {
    // log(1000^k) / log(1000) lands just under k for several k; none may read "999.99".
    const char* suffixes[] = {"K", "M", "B", "T", "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah"};
    double power = 1.0;
    for (const char* suffix : suffixes) {
        power *= 1000.0;
        EXPECT_EQ(CurrencyFormat::FormatNumber(power), std::string("1") + suffix) << power;
    }
}

}  // namespace

// Unlike FormatNumber, this rounds, keeps the sign and adds no suffix. 2.96 becomes 3.0 and loses
// its tenth, the exact tie 1.25 goes to the even digit, and -0.04 must not read "-0".
TEST(CurrencyFormat, OneDecimalDropsTheTenthOfAWholeValue) {
    const FormatCase cases[] = {
        {3.0, "3"},  {2.5, "2.5"},  {102.0, "102"}, {0.04, "0"},      {-0.04, "0"},
        {2.96, "3"}, {1.25, "1.2"}, {-1.5, "-1.5"}, {1e6, "1000000"}, {std::numeric_limits<double>::quiet_NaN(), "0"}};
    for (const FormatCase& c : cases) EXPECT_EQ(CurrencyFormat::OneDecimal(c.value), c.expected) << c.value;
}
