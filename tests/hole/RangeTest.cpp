/*
 * Checks which items the hole picks out by distance, and what the suction and magnet scans then do
 * with them. The range query is tested directly at its exact edges, while the scans are tested by
 * running enough frames for their first pass. Both draw on the registry of enabled SuckableItems,
 * whose order carries through to the query's results. The scans wake items through their physics
 * switch, which works only once per item, so a woken item stays woken.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "hole/HoleFixture.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {

// Items placed by their body's horizontal distance from the hole at the
// origin; bounds chosen so every square is exact in float.
struct HoleRange : HoleFixture {
    // MakeItem lifts the body by half its size, here 0.01, so the body is put back on the root to
    // make its height exactly the one passed in.
    SuckableItem* At(float d, int level = 1, float height = 0.0f) {
        SuckableItem* s = MakeItem("Item", {d, height, 0}, 0.02f, level);
        s->body->transform().SetLocalPosition(glm::vec3(0));  // body exactly at the root
        return s;
    }
    static bool Has(const std::vector<SuckableItem*>& v, const SuckableItem* s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

// One query against one item: reduce is passed to the query as its last argument, while magnet
// switches the hole's magnet on beforehand.
struct RangeCase {
    const char* name;
    float d;
    bool magnet;
    bool reduce;
    int level;
    bool included;
};

class HoleRangeCases : public HoleRange, public ::testing::WithParamInterface<RangeCase> {};

}  // namespace

// closer 0.25, further 0.5, slack 0.75 on the squared bound: 0.0625 <= d² <= 1.
TEST_P(HoleRangeCases, SquaredHorizontalBounds) {
    const RangeCase& c = GetParam();
    // The slack is added to the squared outer bound, 0.5² + 0.75 = 1, so an item at 1.0 is just
    // included. With the magnet active the slack is dropped and the bound is 0.25, which shuts out
    // 0.75 (0.5625 squared) but keeps 0.5.
    pc->_distanceCheckBuffer = 0.75f;
    pc->isMagnetActive = c.magnet;
    SuckableItem* s = At(c.d, c.level);
    EXPECT_EQ(Has(pc->GetAllItemsBetweenRange(0.25f, 0.5f, c.reduce), s), c.included) << c.name;
}

// The reduced inner bound is pinned only between two cases: for level 6 an item at 0.2 counts and
// one at 0.14 does not. The names become test names, so they must stay unique and free of spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Hole, HoleRangeCases,
    ::testing::Values(RangeCase{"outerEdgeWithSlack", 1.0f, false, false, 1, true},
                      RangeCase{"pastOuterEdge", 1.001f, false, false, 1, false},
                      RangeCase{"innerEdge", 0.25f, false, false, 1, true},
                      RangeCase{"insideInner", 0.2499f, false, false, 1, false},
                      RangeCase{"magnetDropsSlack", 0.75f, true, false, 1, false},
                      RangeCase{"magnetOuterEdge", 0.5f, true, false, 1, true},
                      RangeCase{"reducedForLevel6", 0.2f, false, true, 6, true},
                      RangeCase{"notReducedBelowLevel6", 0.2f, false, true, 5, false},
                      RangeCase{"reduceNeedsTheFlag", 0.2f, false, false, 6, false},
                      RangeCase{"reducedButNotBelowIt", 0.14f, false, true, 6, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Heights of 5 and -3 would put both items far outside a radius of 0.05 if the distance were
// measured in three dimensions.
TEST_F(HoleRange, HeightIsIgnoredAndOrderIsRegistryOrder) {
    SuckableItem* high = At(0.01f, 1, 5.0f);
    SuckableItem* low = At(-0.02f, 1, -3.0f);
    SuckableItem* out = At(1.0f);
    auto got = pc->GetAllItemsInRange(0.05f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], high);
    EXPECT_EQ(got[1], low);
    EXPECT_FALSE(Has(got, out));
}

TEST_F(HoleRange, SuctionScanWakesOnlyWhatIsInRange) {
    SuckableItem* in = At(0.03f);
    SuckableItem* out = At(0.2f);
    // StartPlaying is not called, so the scan works before the run has started.
    Frames(4);  // the first scan runs 0.05 s after the hole starts
    ASSERT_EQ(pc->victims.size(), 1u);
    EXPECT_EQ(pc->victims[0].get(), in);
    EXPECT_TRUE(in->PhysicsEnabled);
    EXPECT_FALSE(out->PhysicsEnabled);
}

TEST_F(HoleRange, MagnetHoldsItemsInItsRingUnlessTooBigOrTooLow) {
    pc->isMagnetActive = true;
    // Ring: radius 0.052 .. 0.052 + 5/7 x 0.12 = 0.138.
    SuckableItem* ring = At(0.1f);
    SuckableItem* tooBig = At(-0.1f);
    // The hole is smaller than this, so the magnet neither holds the item nor wakes it, although
    // it lies as far out as ring does on the other side.
    tooBig->weapon->minHoleSizeForMagnet = 0.5f;
    SuckableItem* sunk = At(0.09f, 1, -0.05f);
    SuckableItem* rimNuke = At(0.03f, 11);  // level >= 6 inside the opening
    Frames(8);  // the first magnet scan runs 0.1 s after the hole starts
    auto held = [&](SuckableItem* s) {
        return std::any_of(pc->magnetizedItems.begin(), pc->magnetizedItems.end(),
                           [s](const Ref<SuckableItem>& r) { return r.get() == s; });
    };
    EXPECT_NEAR(pc->magnetRangeFactor, 5.0f / 7.0f * 0.12f, 1e-6f);
    EXPECT_TRUE(held(ring));
    EXPECT_TRUE(ring->PhysicsEnabled);
    // Woken and held are separate outcomes: sunk below is woken without being held, while tooBig
    // is neither.
    EXPECT_FALSE(held(tooBig));
    EXPECT_FALSE(tooBig->PhysicsEnabled);
    EXPECT_FALSE(held(sunk));
    EXPECT_TRUE(sunk->PhysicsEnabled);  // woken, just not pulled
    // In the magnet's ring as well as sucked (it is falling by now, so not held).
    EXPECT_TRUE(Has(pc->GetAllItemsBetweenRange(pc->overlapSphereRadius,
                                                pc->overlapSphereRadius + pc->magnetRangeFactor, true),
                    rimNuke));
    // The items at 0.09 and 0.1 lie beyond the suction radius of 0.052, so only the one at 0.03
    // becomes a victim.
    ASSERT_EQ(pc->victims.size(), 1u);
    EXPECT_EQ(pc->victims[0].get(), rimNuke);

    pc->DisableMagnet();
    EXPECT_FALSE(pc->isMagnetActive);
    EXPECT_FALSE(rig.magnetVFX->activeSelf());
}

TEST_F(HoleRange, RegistryKeepsEnableOrderAndWakesOnce) {
    SuckableItem* a = At(1);
    SuckableItem* b = At(2);
    // Returns the list by value, so each comparison works on a snapshot.
    auto registered = [] { return SuckableItem::Instances(); };
    ASSERT_EQ(registered(), (std::vector<SuckableItem*>{a, b}));
    a->gameObject()->SetActive(false);
    EXPECT_EQ(registered(), (std::vector<SuckableItem*>{b}));
    a->gameObject()->SetActive(true);
    EXPECT_EQ(registered(), (std::vector<SuckableItem*>{b, a}));

    a->SetPhysicsEnabled();
    EXPECT_EQ(a->body->gameObject()->layer, kWokenItemLayer);
    EXPECT_EQ(a->gameObject()->layer, kWokenItemLayer);  // the body's parent
    EXPECT_FALSE(a->body->isKinematic());
    // The layer is set back as a probe: if the second call did its work again, it would return to
    // kWokenItemLayer.
    a->body->gameObject()->layer = 0;
    a->SetPhysicsEnabled();  // once only
    EXPECT_EQ(a->body->gameObject()->layer, 0);
}
