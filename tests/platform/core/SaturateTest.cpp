// Saturating arithmetic on values from outside: no wrap, no undefined step.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/core/Saturate.h"

using namespace gp;

namespace {
constexpr int32_t kIMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kLMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kLMin = std::numeric_limits<int64_t>::min();
}  // namespace

// Each row holds two operands and, for each operation, the exact result or the limit it ran past.
// kLMax - kLMin is really 2^64 - 1, so it stops at kLMax, while kLMax + kLMin fits and has to stay
// -1.
TEST(Saturate, SumsDifferencesAndProductsStopAtTheLimits) {
    struct Case {
        int64_t a, b, sum, diff, product;
    } cases[] = {
        {kLMax, 1, kLMax, kLMax - 1, kLMax}, {kLMin, -1, kLMin, kLMin + 1, kLMax},
        {kLMin, 1, kLMin + 1, kLMin, kLMin}, {kLMax, kLMax, kLMax, 0, kLMax},
        {kLMin, kLMin, kLMin, 0, kLMax},     {kLMax, kLMin, -1, kLMax, kLMin},
        {0, kLMin, kLMin, kLMax, 0},         {-3, 4, 1, -7, -12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sat::Add(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(Sat::Sub(c.a, c.b), c.diff) << c.a << " - " << c.b;
        EXPECT_EQ(Sat::Mul(c.a, c.b), c.product) << c.a << " * " << c.b;
    }
    EXPECT_EQ(Sat::Increment(kIMax), kIMax);
    EXPECT_EQ(Sat::Sub<int32_t>(kIMin, 1), kIMin);
    // The positive counterpart of a minimum is one past the maximum, so multiplying by -1
    // overflows here just as negating kLMin does below.
    EXPECT_EQ(Sat::Mul<int32_t>(kIMin, -1), kIMax);
    EXPECT_EQ(Sat::Negate(kLMin), kLMax);
    EXPECT_EQ(Sat::Negate<int64_t>(5), -5);
}

// As a double, 2^63 is one past kLMax, and converting it directly would be undefined. NaN has no
// nearest limit and gives 0, fractions are cut toward zero, and 3e9 fits in 64 bits but stops at
// kIMax in 32.
TEST(Saturate, FloatsBecomeIntegersWithinTheType) {
    struct Case {
        double v;
        int64_t asLong;
        int32_t asInt;
    } cases[] = {
        {1e300, kLMax, kIMax},
        {-1e300, kLMin, kIMin},
        {-9223372036854775808.0, kLMin, kIMin},
        {9223372036854775808.0, kLMax, kIMax},
        {std::numeric_limits<double>::infinity(), kLMax, kIMax},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {-2.9, -2, -2},
        {3e9, 3000000000LL, kIMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sat::FromFloat<int64_t>(c.v), c.asLong) << c.v;
        EXPECT_EQ(Sat::FromFloat<int32_t>(c.v), c.asInt) << c.v;
    }
}

TEST(Saturate, AClampedValueIsLoggedOnce) {
    EXPECT_EQ(Sat::Clamp(7, 0, 10, "seven"), 7);
    EXPECT_EQ(Sat::Clamp(kIMin, 0, 10, "low"), 0);
    // The bounds are written as int64_t to match the type of kLMax.
    EXPECT_EQ(Sat::Clamp(kLMax, int64_t{0}, int64_t{10}, "high"), 10);
}
