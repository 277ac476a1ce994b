/*
 * Bodies are dropped, rolled or pulled over a round opening in solid ground, and their height
 * afterwards tells whether they went through. To fall, a body must be on the woken layer, not
 * kinematic, and over the opening. The opening is part of the world and can be moved between
 * steps, so the tests also cover bodies that are asleep or already halfway through when it moves.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsScenes.h"

using namespace gp;
using namespace gp::testing;

namespace {

// Every test starts with the ground surface at height 0 and an opening of radius 1 at the origin,
// so a body of size 0.5 rests with its centre at 0.25.
struct PhysicsHole : ::testing::Test {
    PhysicsScene scene;
    void SetUp() override {
        scene.world->SetGravity({0, -10, 0});
        MakeGround(0.0f);
        scene.world->SetHoleOpening({0, 0}, 1.0f, 0.0f);
    }
};

struct HoleCase {
    const char* name;
    glm::vec3 position;
    bool woken;      // on the woken layer
    bool kinematic;  // still asleep as a kinematic item
    bool falls;
};

class PhysicsHoleCases : public PhysicsHole, public ::testing::WithParamInterface<HoleCase> {};

}  // namespace

// The kinematic case starts at 0.3, not at the resting height of 0.25. The tolerance of 0.03 tells
// the two apart, so it fails if the body settles onto the ground instead of staying put.
TEST_P(PhysicsHoleCases, OnlyWokenBodiesInsideTheCircleFall) {
    const HoleCase& c = GetParam();
    Rigidbody* rb = MakeBody(c.name, c.position, true, 0.5f, c.kinematic, c.woken ? kWokenLayer : 0);
    scene.Steps(100);
    float y = rb->transform().position().y;
    if (c.falls)
        EXPECT_LT(y, -2.0f);
    else
        EXPECT_NEAR(y, c.kinematic ? c.position.y : 0.25f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsHoleCases,
    ::testing::Values(HoleCase{"inside", {0.3f, 0.25f, 0.2f}, true, false, true},
                      HoleCase{"beside", {2.0f, 0.25f, 0.0f}, true, false, false},
                      HoleCase{"notWokenLayer", {0.0f, 0.25f, 0.0f}, false, false, false},
                      HoleCase{"asleepKinematic", {0.0f, 0.3f, 0.0f}, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsHole, BallRollingOverTheRimDropsIn) {
    Rigidbody* toward = MakeBody("toward", {2.0f, 0.25f, 0}, false, 0.5f, false, kWokenLayer);
    Rigidbody* along = MakeBody("along", {-3.0f, 0.25f, 1.4f}, false, 0.5f, false, kWokenLayer);
    // Both balls settle on the ground before they are given a speed.
    scene.Steps(5);
    toward->SetVelocity({-1.5f, 0, 0});
    along->SetVelocity({3.0f, 0, 0});  // passes 0.4 m outside the rim
    float lowest = 1.0f;
    for (int i = 0; i < 150; ++i) {
        scene.Steps(1);
        lowest = std::min(lowest, toward->transform().position().y);
    }
    EXPECT_LT(lowest, -1.0f);
    EXPECT_LT(toward->transform().position().x, 1.0f) << "it tipped in over the rim, not sideways";
    EXPECT_NEAR(along->transform().position().y, 0.25f, 0.03f);
    EXPECT_GT(along->transform().position().x, 1.0f) << "rolled past the hole on solid ground";
}

TEST_F(PhysicsHole, MovingOpeningSwallowsARestingItem) {
    Rigidbody* rb = MakeBody("item", {5, 0.25f, 0}, true, 0.5f, false, kWokenLayer);
    scene.Steps(250);
    // The item has to be asleep here, because the point is that a moving opening also takes bodies
    // the solver has stopped simulating.
    ASSERT_TRUE(rb->IsSleeping());
    ASSERT_NEAR(rb->transform().position().y, 0.25f, 0.03f);
    // The hole slides under it, as the game moves it every step.
    for (int i = 0; i <= 50; ++i) {
        // The centre goes from x = 0 to 5 and ends right under the item; the rim reaches the
        // item's centre at i = 40.
        scene.world->SetHoleOpening({0.1f * i, 0}, 1.0f, 0.0f);
        scene.Steps(1);
    }
    scene.Steps(50);
    EXPECT_LT(rb->transform().position().y, -1.0f);
}

TEST_F(PhysicsHole, BodyBelowTheSurfaceIsNotThrownBack) {
    Rigidbody* rb = MakeBody("item", {0.5f, 0.25f, 0}, true, 0.5f, false, kWokenLayer);
    while (rb->transform().position().y > -0.1f) scene.Steps(1);
    // The opening moves on while the item is half under the ground slab.
    scene.world->SetHoleOpening({20, 0}, 1.0f, 0.0f);
    float y = rb->transform().position().y;
    scene.Steps(30);
    // With the opening gone, the ground is solid around the item again. Pushing it out upwards
    // would be the usual answer to such an overlap, but it must keep falling.
    EXPECT_LT(rb->transform().position().y, y - 0.5f);
    EXPECT_LT(rb->velocity().y, 0.0f);
}

TEST_F(PhysicsHole, PulledItemsFallThroughAsTheGameDoesIt) {
    // Sleeping kinematic items; the hole wakes those in reach and pulls them
    // down with a velocity change every step.
    std::vector<Rigidbody*> items;
    // The items stand at x = -0.6 to 0.6, all within the radius of 1, but kinematic and on the
    // default layer, so none can fall until Wake is called on it.
    for (int i = 0; i < 5; ++i) items.push_back(MakeBody("item", {-0.6f + 0.3f * i, 0.15f, 0}, true, 0.3f, true));
    Rigidbody* far = MakeBody("far", {4, 0.15f, 0}, true, 0.3f, true);
    scene.Steps(2);
    for (Rigidbody* rb : items) Wake(rb);
    for (int i = 0; i < 60; ++i) {
        // Each step adds 24 * 0.3 * 0.02 = 0.144 to the downward speed, on top of gravity.
        for (Rigidbody* rb : items) rb->AddForce({0, -24 * 0.3f * 0.02f, 0}, ForceMode::VelocityChange);
        scene.Steps(1);
    }
    for (Rigidbody* rb : items) EXPECT_LT(rb->transform().position().y, -1.0f);
    // The far item was never woken, so its height must be exactly the starting value, with no
    // tolerance.
    EXPECT_EQ(far->transform().position().y, 0.15f);
}
