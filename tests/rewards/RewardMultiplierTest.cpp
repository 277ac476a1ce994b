// The multiplier bar's rules: needle path, payouts and the super variant.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "rewards/RewardMultiplier.h"
#include "rewards/WinPanel.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Checks the multiplier bar's turning, payout and variant rules one at a time, without playing a
// level. Bar boots a whole game to its start screen and borrows the bar from the win panel, so a
// test can overwrite stops and values and then drive the needle by hand. The borrowed pointer is
// good only while h lives. Payout, variant choice and count-up steps are static functions, so
// their tests run as plain tables with no game.
struct Bar {
    Bar() {
        // ASSERT_TRUE cannot be used in a constructor, so a failed boot is only recorded here and
        // the next line still runs.
        EXPECT_TRUE(h.BootToStartScreen());
        bar = GameManager::gm->winPanel->rewardMultiplier.get();
    }
    GameHarness h;
    RewardMultiplier* bar = nullptr;
};
}  // namespace

TEST(RewardMultiplier, NeedleSweepsBothWaysWithoutPausingAtTheEnds) {
    Bar b;
    b.bar->wayPoints = {30, 0, -30};
    std::vector<int> path{b.bar->wayPoint};
    // One call both turns the needle round and moves it: from stop 2 the next call gives 1, so an
    // end stop appears once per visit, not twice.
    for (int i = 0; i < 8; ++i) {
        b.bar->AdvanceStop();
        path.push_back(b.bar->wayPoint);
    }
    EXPECT_EQ(path, (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1, 0}));
}

TEST(RewardMultiplier, HeadingBackUsesTheCounterClockwiseValue) {
    Bar b;
    b.bar->multiplierValues_clockwise = {2, 3, 5};
    b.bar->multiplierValues_counterClockwise = {2.5f, 4, 5};
    // Stop 1 is worth 3 one way and 4 the other, so the direction alone decides the result.
    b.bar->wayPoint = 1;
    b.bar->dir = -1;
    EXPECT_EQ(b.bar->GetRewardValue(), 4.0f);
    b.bar->dir = 1;
    EXPECT_EQ(b.bar->GetRewardValue(), 3.0f);
}

TEST(RewardMultiplier, ASingleStopLeavesTheNeedleAtRest) {
    Bar b;
    // Both lists get the single stop, so the test holds whichever variant Begin picks.
    for (auto* v : {&b.bar->superMultiplierWayPoints, &b.bar->wayPoints}) *v = {0};
    b.bar->gameObject()->SetActive(true);
    b.bar->Begin();
    b.h.Step(30);  // used to re-enter its own completion without end
    EXPECT_FALSE(b.bar->NeedleRunning());
    EXPECT_EQ(b.bar->wayPoint, 0);
}

TEST(RewardMultiplier, PaysRoundedHalfToEvenIn64Bits) {
    // 2.5 x 45 = 112.5 goes down to the even 112, 2.5 x 47 = 117.5 up to the even 118; 15000000000
    // does not fit in 32 bits.
    struct Case {
        float m;
        int64_t base, coins;
    } cases[] = {{2.5f, 45, 112}, {2.5f, 47, 118}, {3, 5000000000LL, 15000000000LL}, {1, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(RewardMultiplier::CoinsFor(c.m, c.base), c.coins) << c.m << " x " << c.base;
}

TEST(RewardMultiplier, SuperVariantRules) {
    // By count: frequency 5 shows it on multiples of 5; 0 only at 0; -1 always.
    struct CountCase {
        int64_t c;
        int frequency;
        bool super;
    } counts[] = {{4, 5, false}, {5, 5, true}, {10, 5, true}, {0, 0, true}, {3, 0, false}, {7, -1, true}};
    for (const CountCase& c : counts)
        EXPECT_EQ(RewardMultiplier::SuperByCount(c.c, c.frequency), c.super) << c.c << " / " << c.frequency;
    // By level: (watched, level, start, interval, attempts, startAttempt).
    EXPECT_TRUE(RewardMultiplier::SuperByLevel(0, 4, 2, 2, 1, 1));
    // From start 2 in steps of 2, level 4 is a hit and level 5 falls between two.
    EXPECT_FALSE(RewardMultiplier::SuperByLevel(0, 5, 2, 2, 1, 1));
    EXPECT_FALSE(RewardMultiplier::SuperByLevel(1, 4, 2, 2, 1, 1));  // a normal video ever watched
    // Interval 0 leaves only the start level itself; -1, below, drops the step and takes level 9
    // as well.
    EXPECT_TRUE(RewardMultiplier::SuperByLevel(0, 2, 2, 0, 1, 1));
    EXPECT_FALSE(RewardMultiplier::SuperByLevel(0, 3, 2, 0, 1, 1));
    EXPECT_TRUE(RewardMultiplier::SuperByLevel(0, 9, 2, -1, 1, 1));
    EXPECT_FALSE(RewardMultiplier::SuperByLevel(0, 4, 2, 2, 1, 2));  // too few attempts
}

TEST(RewardMultiplier, StoredCountFourShowsNormalThenSuper) {
    Bar b;
    b.bar->gameObject()->SetActive(true);
    // The stored count starts at 1: screens 1..4 are normal, the fifth super.
    std::vector<bool> seen;
    // Each Begin moves the stored count on by one; the sixth screen is normal again because 6 is
    // not a multiple of 5.
    for (int i = 0; i < 6; ++i) {
        b.bar->Begin();
        seen.push_back(b.bar->isSuperMultiplierActive);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, false, true, false}));
}

TEST(WinPanel, CountUpStepsRoundHalvesToEven) {
    struct Case {
        // The result is the number of tenths above 1.0: 2.25 gives 12.5, rounded to the even 12,
        // and 1.35 gives 3.5, rounded to 4.
        float m;
        int crossed;
    } cases[] = {{2.25f, 12}, {1.25f, 2}, {1.35f, 4}, {1.0f, 0}, {2.0f, 10}};
    for (const Case& c : cases) EXPECT_EQ(WinPanel::Crossed(c.m), c.crossed) << c.m;
}
