#include <gtest/gtest.h>

#include "platform/core/Random.h"
#include "util/Utils.h"

namespace {

using gp::Random;
using gp::Utils;

TEST(Utils, ReMapIsLinearAndUnclamped) {
    struct Case { float value, inFrom, inTo, outFrom, outTo, expected; };
    const Case cases[] = {
        {5.0f, 0.0f, 10.0f, 0.0f, 100.0f, 50.0f},
        {0.0f, 0.0f, 10.0f, 20.0f, 40.0f, 20.0f},
        {10.0f, 0.0f, 10.0f, 20.0f, 40.0f, 40.0f},
        {15.0f, 0.0f, 10.0f, 0.0f, 100.0f, 150.0f},   // past the end: extrapolates
        {-5.0f, 0.0f, 10.0f, 0.0f, 100.0f, -50.0f},
        {2.5f, 0.0f, 10.0f, 1.0f, 0.0f, 0.75f},       // falling output
        {7.5f, 10.0f, 0.0f, 0.0f, 1.0f, 0.25f},       // falling input
        {3.0f, 2.0f, 4.0f, -1.0f, 1.0f, 0.0f},
        {3.0f, 4.0f, 4.0f, 7.0f, 9.0f, 7.0f},         // empty input range: no NaN
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Utils::ReMap(c.value, c.inFrom, c.inTo, c.outFrom, c.outTo), c.expected)
            << c.value << " in [" << c.inFrom << ", " << c.inTo << "]";
    }
}

class UtilsChance : public ::testing::Test {
protected:
    void SetUp() override { Random::InitState(0); }
    void TearDown() override { Random::InitState(0); }

    static int Passes(float chance, int draws) {
        int passes = 0;
        for (int i = 0; i < draws; ++i) passes += Utils::HasPercentChance(chance) ? 1 : 0;
        return passes;
    }
};

TEST_F(UtilsChance, BoundsOverManyDraws) {
    const int draws = 20000;
    EXPECT_EQ(Passes(0.0f, draws), 0);
    EXPECT_EQ(Passes(-10.0f, draws), 0);
    EXPECT_EQ(Passes(101.0f, draws), draws);
    EXPECT_EQ(Passes(150.0f, draws), draws);
    // r lies in [1, 101], so 100 fails only on the last percent of the range.
    const int hundred = Passes(100.0f, draws);
    EXPECT_LT(hundred, draws);
    EXPECT_NEAR(hundred, draws * 0.99, draws * 0.005);
    // 51 sits halfway along [1, 101].
    EXPECT_NEAR(Passes(51.0f, draws), draws / 2, draws / 50);
}

TEST_F(UtilsChance, EdgesOfTheDraw) {
    // A draw of exactly 1.0 (see RandomTest) gives r = 101: only 101 and up pass.
    Random::SetState({0, 1, 2, 0xFFFFE000u});
    EXPECT_FALSE(Utils::HasPercentChance(100.0f));
    Random::SetState({0, 1, 2, 0xFFFFE000u});
    EXPECT_TRUE(Utils::HasPercentChance(101.0f));
    // A draw of exactly 0 gives r = 1: a 1 percent chance passes.
    Random::SetState({0, 1, 2, 0});
    EXPECT_TRUE(Utils::HasPercentChance(1.0f));
    Random::SetState({0, 1, 2, 0});
    EXPECT_FALSE(Utils::HasPercentChance(0.999f));
}

}  // namespace
