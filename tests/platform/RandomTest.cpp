/*
 * Exercises the static generator from its raw 32-bit output up to integer ranges, float ranges and
 * points on a circle or sphere. Every draw advances one shared state, so the fixture seeds it
 * before each test, and the order of draws within a test matters. Some tests set the state by hand
 * to force a chosen output, while the statistical ones run from seed 0 and so give the same result
 * each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <set>
#include <vector>

#include "platform/core/Random.h"

namespace {

using gp::Random;

// Restores the shared generator so other suites see a fresh seed-0 state.
class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(0); }
    void TearDown() override { Random::InitState(0); }
};

std::vector<uint32_t> Draw(int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::NextUInt32());
    return out;
}

// Checks the step alone from a state set by hand, then the seeding alone by reading the state
// before anything is drawn.
TEST_F(RandomTest, MatchesReferenceXorshift128AndSplitMixSeeding) {
    // Marsaglia's published seed and first outputs.
    Random::SetState({123456789u, 362436069u, 521288629u, 88675123u});
    EXPECT_EQ(Draw(3), (std::vector<uint32_t>{3701687786u, 458299110u, 2500872618u}));

    // Seed 0 expands through splitmix64 (first outputs 0xe220a8397b1dcdaf, 0x6e789e6aa1b965f4).
    Random::InitState(0);
    // Each 64-bit output fills two words, low half first: 0xe220a8397b1dcdaf gives 0x7b1dcdaf,
    // then 0xe220a839.
    const Random::State expected{0x7b1dcdafu, 0xe220a839u, 0xa1b965f4u, 0x6e789e6au};
    EXPECT_EQ(Random::GetState(), expected);
}

TEST_F(RandomTest, SameSeedSameSequenceAndStateRestores) {
    Random::InitState(42);
    const std::vector<uint32_t> first = Draw(64);
    Random::InitState(42);
    EXPECT_EQ(Draw(64), first);
    Random::InitState(43);
    EXPECT_NE(Draw(64), first);

    // Ten draws move the state off its seed, so the restore is proved from mid-sequence.
    Random::InitState(7);
    Draw(10);
    const Random::State saved = Random::GetState();
    // A braced list is evaluated left to right, so both vectors take their three draws in the same
    // order and the float is the fourth.
    const std::vector<int> a = {Random::Range(0, 1000), Random::Range(0, 1000), Random::Range(0, 1000)};
    const float f = Random::value();
    Random::SetState(saved);
    const std::vector<int> b = {Random::Range(0, 1000), Random::Range(0, 1000), Random::Range(0, 1000)};
    EXPECT_EQ(a, b);
    EXPECT_EQ(Random::value(), f);
}

// An xorshift generator cannot leave the all-zero state and would return 0 for good.
TEST_F(RandomTest, AllZeroStateIsRefused) {
    Random::SetState({0, 0, 0, 0});
    EXPECT_NE(Random::GetState(), (Random::State{0, 0, 0, 0}));
    // One output of 0 is legitimate, so two draws are combined.
    EXPECT_NE(Random::NextUInt32() | Random::NextUInt32(), 0u);
}

// The upper bound is exclusive: {0, 1} can give only 0, and {-3, -1} gives -3 or -2.
TEST_F(RandomTest, IntRangeStaysInBoundsAndReachesEveryValue) {
    struct Case { int min, max; };
    const Case cases[] = {{0, 1}, {0, 3}, {-5, 5}, {10, 17}, {-3, -1}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int r = Random::Range(c.min, c.max);
            ASSERT_GE(r, c.min) << c.min << ".." << c.max;
            ASSERT_LT(r, c.max) << c.min << ".." << c.max;
            seen.insert(r);
        }
        // The widest case has 10 values, so 2000 draws leave practically no chance of missing one.
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
}

TEST_F(RandomTest, IntRangeEmptyOrReversedReturnsMin) {
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // Subtracting these bounds as ints would overflow, so the order has to be tested before any
    // width is taken.
    EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
}

// The width here is 4294967295, which fits an unsigned 32-bit value but not an int.
TEST_F(RandomTest, IntRangeFullWidthDoesNotOverflow) {
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int r = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(r, INT_MAX);
        negative |= r < 0;
        positive |= r > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST_F(RandomTest, IntRangeIsRoughlyUniform) {
    int counts[10] = {};
    const int draws = 100000;
    for (int i = 0; i < draws; ++i) ++counts[Random::Range(0, 10)];
    // Each bucket expects 10000 with a tolerance of 1000, about ten standard deviations.
    for (int c : counts) EXPECT_NEAR(c, draws / 10, draws / 100);
}

TEST_F(RandomTest, ValueReachesBothEnds) {
    // With x = 0 the next output is w ^ (w >> 19): w = 0 gives 0, and
    // w = 0xFFFFE000 gives all ones.
    Random::SetState({0, 1, 2, 0});
    EXPECT_EQ(Random::value(), 0.0f);
    Random::SetState({0, 1, 2, 0xFFFFE000u});
    EXPECT_EQ(Random::value(), 1.0f);
    Random::SetState({0, 1, 2, 0xFFFFE000u});
    EXPECT_EQ(Random::Range(1.0f, 101.0f), 101.0f);
    Random::SetState({0, 1, 2, 0xFFFFE000u});
    // Computing min + (max - min) in floats would give about 0.0999999 here, so the exact
    // comparison shows the top end is really reached.
    EXPECT_EQ(Random::Range(-2.5f, 0.1f), 0.1f);
}

// Both ends are allowed, unlike the integer range, and {4, 4} can return only 4.
TEST_F(RandomTest, FloatRangeStaysClosed) {
    struct Case { float min, max; };
    const Case cases[] = {{0.0f, 1.0f}, {1.0f, 101.0f}, {-3.5f, 2.25f}, {4.0f, 4.0f}, {0.1f, 0.3f}};
    for (const Case& c : cases) {
        for (int i = 0; i < 5000; ++i) {
            const float r = Random::Range(c.min, c.max);
            ASSERT_GE(r, c.min);
            ASSERT_LE(r, c.max);
        }
    }
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST_F(RandomTest, CircleAndSpherePoints) {
    double sumX = 0.0;
    for (int i = 0; i < 2000; ++i) {
        const glm::vec2 p = Random::insideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        sumX += p.x;
        const glm::vec3 d = Random::onUnitSphere();
        ASSERT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0f, 1e-5f);
    }
    // For an even disc the mean of 2000 points strays by about 0.011, while one quadrant alone
    // would average about 0.42.
    EXPECT_NEAR(sumX / 2000.0, 0.0, 0.05);  // centred, not stuck in one quadrant
}

}  // namespace
