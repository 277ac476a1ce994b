/*
 * Checks the march's plain arithmetic without a scene: how many volleys a stock of weapons gives,
 * how far and how long the marcher walks, and how a projectile flies. The time to the end and the
 * volley count together give the fire rate, so their edge values are tested as a chain.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "hole/WeaponKinds.h"
#include "march/MarchMath.h"

namespace gp {

// A leftover pair earns one more volley and a leftover single doesn't. Row 0 fits volleys of nine:
// 10 leaves one and gives 1, 11 leaves two and gives 2, 20 is two nines and a pair and gives 3. A
// negative count gives none.
TEST(MarchMath, VolleysPerRow) {
    struct Case { int row, count, volleys; };
    const Case cases[] = {{0, 10, 1}, {0, 11, 2}, {0, 20, 3}, {0, 1, 0}, {1, 9, 1}, {1, 10, 2},
                          {2, 3, 1}, {3, 4, 2}, {10, 3, 3}, {5, -2, 0}};
    for (const Case& c : cases) {
        // All other rows hold zero, so the result comes from the one row under test. The table
        // needs at least eleven rows for the case with row 10.
        std::vector<int> counts(static_cast<size_t>(WeaponKinds::Count()));
        counts[static_cast<size_t>(c.row)] = c.count;
        EXPECT_EQ(MarchMath::GetWeaponCount(counts), c.volleys) << "row " << c.row << " count " << c.count;
    }
}

TEST(MarchMath, StepsAndDistance) {
    EXPECT_EQ(MarchMath::StepsOfTen(25), 2);
    EXPECT_EQ(MarchMath::StepsOfTen(30), 3);
    EXPECT_EQ(MarchMath::StepsOfTen(9), 0);
    EXPECT_EQ(MarchMath::StepsOfTen(-4), 0);
    // A losing march covers its share of the way, 100 * 99 / 100 = 99; a won one goes the full 100
    // even with nothing scored.
    EXPECT_FLOAT_EQ(MarchMath::DistanceToMove(false, 100, 99, 100), 99);
    EXPECT_FLOAT_EQ(MarchMath::DistanceToMove(true, 100, 0, 100), 100);
    // A zero target must not divide by zero.
    EXPECT_FLOAT_EQ(MarchMath::DistanceToMove(false, 100, 0, 0), 100);
}

TEST(MarchMath, ShortOrBrokenMarchIsClampedSoFireRateStaysFinite) {
    // A losing march whose stop lies within 20 units: the raw time is negative.
    float t = MarchMath::TimeToReachEnd(8, 0, 8);
    EXPECT_GE(t, MarchMath::kMinTimeToReachEnd);
    EXPECT_GE(MarchMath::TimeToReachEnd(100, 0, 0), MarchMath::kMinTimeToReachEnd);
    for (int volleys : {0, 1, 5, 100000}) {
        float rate = MarchMath::FireRate(t, volleys);
        EXPECT_TRUE(std::isfinite(rate));
        EXPECT_GE(rate, MarchMath::kMinFireRate);
    }
    // The rate is the time per volley, 10 / 4 = 2.5, so a smaller value fires faster. No volleys
    // count as one, which avoids dividing by zero.
    EXPECT_FLOAT_EQ(MarchMath::FireRate(10, 4), 2.5f);
    EXPECT_FLOAT_EQ(MarchMath::FireRate(10, 0), 10);
}

TEST(MarchMath, LaunchStraightAheadAndUnreachableCases) {
    MarchMath::Launch ok = MarchMath::ProjectileMotion({0, 0, 0}, {0, 0, 20}, 45, 9.81f, 0.5f);
    ASSERT_TRUE(ok.reachable);
    EXPECT_NEAR(ok.headingDegrees, 0, 1e-4);
    EXPECT_NEAR(ok.velocity.x, 0, 1e-4);
    EXPECT_GT(ok.flightTime, 0);
    EXPECT_GE(ok.flips, 1);
    // The flip time is adjusted so that a whole number of flips fills the flight exactly.
    EXPECT_NEAR(ok.adjustedFlipTime * static_cast<float>(ok.flips), ok.flightTime, 1e-4);
    // Flat angle to a higher target (negative under the root), straight up,
    // a zero range and no gravity all give no arc and no NaN.
    const glm::vec3 targets[] = {{0, 10, 5}, {0, 0, 0}};
    // At 10 degrees a straight line rises about 0.88 over 5 units, far below the height of 10, so
    // no speed reaches the first target.
    for (const glm::vec3& to : targets) {
        MarchMath::Launch l = MarchMath::ProjectileMotion({0, 0, 0}, to, 10, 9.81f, 0.5f);
        EXPECT_FALSE(l.reachable);
        EXPECT_FALSE(std::isnan(l.velocity.y));
    }
    EXPECT_FALSE(MarchMath::ProjectileMotion({0, 0, 0}, {0, 0, 10}, 90, 9.81f, 0.5f).reachable);
    EXPECT_FALSE(MarchMath::ProjectileMotion({0, 0, 0}, {0, 0, 10}, 45, 0, 0.5f).reachable);
    // A flip time of 0 still gives one flip.
    EXPECT_EQ(MarchMath::ProjectileMotion({0, 0, 0}, {3, 0, 10}, 45, 9.81f, 0).flips, 1);
}

TEST(MarchMath, ArcPointEndsAndPeak) {
    glm::vec3 a(0), b(0, 0, 10);
    EXPECT_EQ(MarchMath::ArcPoint(a, b, 5, 0), a);
    EXPECT_EQ(MarchMath::ArcPoint(a, b, 5, 1), b);
    EXPECT_FLOAT_EQ(MarchMath::ArcPoint(a, b, 5, 0.5f).y, 5);
    // NaN fails every ordered comparison, so a plain range check would let it through into the
    // position; the arc ends at its target instead.
    EXPECT_EQ(MarchMath::ArcPoint(a, b, 5, NAN), b);
}

}  // namespace gp
