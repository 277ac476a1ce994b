/*
 * Checks how a Rigidbody and its colliders behave in the stepped world: falling, forces, kinematic
 * moves, scale, sleep, compounds, removal and bad input. Nearly every test builds a few bodies,
 * advances a fixed number of 0.02 s steps and compares a Transform or velocity with a value worked
 * out by hand. Resting heights come from the shape's half height above a ground whose top is at y
 * = 0. ObjectCount shows which objects the world holds after a component joins, leaves or merges
 * into a compound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsScenes.h"

using namespace gp;
using namespace gp::testing;

namespace {

// GoogleTest builds a new fixture for each test, and the PhysicsScene constructor clears the
// captured log, so messages from one test are not found by the next.
struct PhysicsBody : ::testing::Test {
    PhysicsScene scene;
};

}  // namespace

TEST_F(PhysicsBody, FallsAndRestsOnStaticGround) {
    MakeGround(0.0f);
    Rigidbody* ball = MakeBody("ball", {0, 3, 0}, false, 1.0f);
    Rigidbody* crate = MakeBody("crate", {3, 2, 0}, true, 1.0f);
    scene.Steps(10);
    EXPECT_LT(ball->transform().position().y, 3.0f) << "dynamic poses are written back to the Transform";
    EXPECT_LT(ball->velocity().y, 0.0f);
    // Together with the first 10 steps this makes 4 s, time to land and settle. Both shapes are 1
    // high, so their centres rest at 0.5.
    scene.Steps(190);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(crate->transform().position().x, 3.0f, 0.01f);
}

TEST_F(PhysicsBody, CapsuleStandsOnItsEnd) {
    MakeGround(0.0f);
    GameObject* go = GameObject::Create("capsule");
    go->transform.SetLocalPosition({0, 2, 0});
    auto* cap = go->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.25f);
    cap->SetHeight(1.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    // Without frozen rotation the capsule could tip over and rest on its side, at its radius of
    // 0.25.
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    scene.Steps(150);
    // Half of 1.5 is 0.75, so the height includes the round ends; if it did not, the centre would
    // rest at 1.0.
    EXPECT_NEAR(go->transform.position().y, 0.75f, 0.03f);
}

struct ForceCase {
    ForceMode mode;
    float expectedVx;  // after one 0.02 s step, force (10,0,0) on 2 kg
};

class PhysicsBodyForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(PhysicsBodyForceModes, ChangeVelocityAsDocumented) {
    PhysicsScene scene;
    Rigidbody* rb = MakeBody("b", {0, 5, 0}, false, 1.0f);
    rb->SetMass(2.0f);
    rb->SetUseGravity(false);
    rb->AddForce({10, 0, 0}, GetParam().mode);
    scene.Steps(1);
    // Force gives 10 / 2 * 0.02 = 0.1 and Acceleration 10 * 0.02 = 0.2, as it ignores mass.
    // Impulse gives 10 / 2 = 5 with no time factor, and VelocityChange gives the full 10.
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVx, 1e-4f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-6f) << "gravity is off";
    // A second step with no new call must leave the speed as it was. A force that was kept would
    // double it, for example from 0.1 to 0.2.
    scene.Steps(1);
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVx, 1e-4f) << "continuous forces last one step";
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsBodyForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.1f}, ForceCase{ForceMode::Acceleration, 0.2f},
                                           ForceCase{ForceMode::Impulse, 5.0f},
                                           ForceCase{ForceMode::VelocityChange, 10.0f}));

TEST_F(PhysicsBody, GravityIsSettableAndPerBody) {
    scene.world->SetGravity({0, -10, 0});
    Rigidbody* falls = MakeBody("falls", {0, 5, 0}, false, 1.0f);
    Rigidbody* floats = MakeBody("floats", {3, 5, 0}, false, 1.0f);
    floats->SetUseGravity(false);
    scene.Steps(1);
    // One step of gravity adds -10 * 0.02 = -0.2.
    EXPECT_NEAR(falls->velocity().y, -0.2f, 1e-4f);
    EXPECT_EQ(floats->velocity().y, 0.0f);
    floats->SetUseGravity(true);
    scene.Steps(1);
    // The result is again -0.2 and not -0.4: the step spent without gravity is not made up for.
    EXPECT_NEAR(floats->velocity().y, -0.2f, 1e-4f);
}

TEST_F(PhysicsBody, KinematicSwitchAtAnyTime) {
    Rigidbody* rb = MakeBody("item", {0, 5, 0}, true, 1.0f, /*kinematic*/ true);
    scene.Steps(20);
    // Compared exactly, because a kinematic body must not drift at all under gravity.
    EXPECT_EQ(rb->transform().position().y, 5.0f);
    EXPECT_TRUE(rb->IsSleeping()) << "resting kinematic items sleep";
    rb->SetIsKinematic(false);
    // The push comes before any step has seen the switch, and it must not be lost. Over 20 steps
    // (0.4 s) it carries the item about 0.4 along Z, above the 0.3 asked for below.
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);  // same frame as the switch
    scene.Steps(20);
    EXPECT_LT(rb->transform().position().y, 4.8f);
    EXPECT_GT(rb->transform().position().z, 0.3f);
    float y = rb->transform().position().y;
    rb->SetIsKinematic(true);
    scene.Steps(20);
    // Switching back in mid-fall must stop the body where it is, with no speed carried on.
    EXPECT_EQ(rb->transform().position().y, y);
}

TEST_F(PhysicsBody, KinematicMovePositionSweepsAndPushes) {
    MakeGround(0.0f);
    Rigidbody* pusher = MakeBody("pusher", {-2, 0.5f, 0}, true, 1.0f, true);
    Rigidbody* ball = MakeBody("ball", {0, 0.5f, 0}, false, 1.0f);
    scene.Steps(5);
    for (int i = 0; i < 40; ++i) {
        // Each target builds on the body's current position and gets one step to be reached, so 40
        // moves of 0.1 lead from -2 to 2.
        pusher->MovePosition(pusher->position() + glm::vec3(0.1f, 0, 0));
        scene.Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f) << "the Transform follows after the step";
    // The pusher ends with its front face at 2.5. A ball that was passed through would still be
    // near 0.
    EXPECT_GT(ball->transform().position().x, 1.0f) << "a moving kinematic body pushes";
}

TEST_F(PhysicsBody, StaticColliderFollowsItsTransform) {
    GameObject* shelf = MakeGround(0.0f, 2.0f);
    Rigidbody* ball = MakeBody("ball", {0, 0.5f, 0}, false, 1.0f);
    scene.Steps(20);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    // The shelf is 2 wide, so at x = 10 it spans 9 to 11 and leaves nothing under the ball. The
    // ball was at rest and has to start falling again, although nothing touched it directly.
    shelf->transform.SetLocalPosition(
        {10.0f, shelf->transform.localPosition().y, shelf->transform.localPosition().z});  // the shelf leaves
    scene.Steps(30);
    EXPECT_LT(ball->transform().position().y, 0.0f);
}

TEST_F(PhysicsBody, ConstraintsFreezeAxes) {
    Rigidbody* rb = MakeBody("b", {0, 5, 0}, true, 1.0f);
    // Freezing Y has to hold against gravity, while X stays free: a speed of 1 over 10 steps gives
    // about 0.2. The torque below must leave no spin.
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 10, 0}, ForceMode::VelocityChange);
    scene.Steps(10);
    EXPECT_NEAR(rb->transform().position().y, 5.0f, 1e-5f);
    EXPECT_GT(rb->transform().position().x, 0.15f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-6f);
}

TEST_F(PhysicsBody, SizesFollowLossyScale) {
    MakeGround(0.0f);
    GameObject* parent = GameObject::Create("parent");
    parent->transform.SetLocalScale(glm::vec3(2.0f));
    Rigidbody* ball = MakeBody("ball", {0, 3, 0}, false, 1.0f);  // radius 0.5 before scale
    ball->transform().SetParent(&parent->transform, true);
    // Reparenting may have changed the local scale. Setting it to 1 makes the lossy scale exactly
    // the parent's, so the radius is 0.5 * 2 = 1.0, and 1.5 once the parent grows to 3.
    ball->transform().SetLocalScale(glm::vec3(1.0f));
    scene.Steps(150);
    EXPECT_NEAR(ball->transform().position().y, 1.0f, 0.04f);
    parent->transform.SetLocalScale(glm::vec3(3.0f));  // grows while resting
    scene.Steps(100);
    EXPECT_NEAR(ball->transform().position().y, 1.5f, 0.05f);
}

TEST_F(PhysicsBody, ChildCollidersJoinTheBody) {
    MakeGround(0.0f);
    Rigidbody* rb = MakeBody("dumbbell", {0, 3, 0}, false, 1.0f);
    // This object has a collider but no Rigidbody, so its sphere becomes part of the parent's
    // body. Both spheres have radius 0.5, and the pair comes to rest level.
    GameObject* far = GameObject::Create("far", &rb->transform());
    far->transform.SetLocalPosition({4, 0, 0});
    far->AddComponent<SphereCollider>()->SetRadius(0.5f);
    scene.Steps(200);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(far->transform.position().y, 0.5f, 0.05f) << "the child collider moved with the body";
    EXPECT_EQ(far->GetComponent<SphereCollider>()->attachedRigidbody(), rb);
    EXPECT_EQ(scene.world->ObjectCount(), 2u) << "one body for both colliders, plus the ground";
}

TEST_F(PhysicsBody, SleepAndWake) {
    MakeGround(0.0f);
    Rigidbody* rb = MakeBody("b", {0, 0.5f, 0}, true, 1.0f);
    scene.Steps(5);
    rb->Sleep();
    // Sleep and WakeUp show at once, with no step in between; so does the waking effect of
    // AddForce at the end.
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    scene.Steps(200);
    EXPECT_TRUE(rb->IsSleeping()) << "a body at rest falls asleep by itself";
    rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(PhysicsBody, DestroyAndDisableLeaveTheWorld) {
    MakeGround(0.0f);
    Rigidbody* a = MakeBody("a", {0, 1, 0}, false, 1.0f);
    Rigidbody* b = MakeBody("b", {2, 1, 0}, false, 1.0f);
    scene.Steps(1);
    EXPECT_EQ(scene.world->ObjectCount(), 3u);
    GameObject::Destroy(a->gameObject());
    // Destroying and deactivating must both take the body out by the next step, which leaves only
    // the ground. Reactivating brings b back without a new component.
    b->gameObject()->SetActive(false);
    scene.Steps(1);
    EXPECT_EQ(scene.world->ObjectCount(), 1u);
    b->gameObject()->SetActive(true);
    scene.Steps(1);
    EXPECT_EQ(scene.world->ObjectCount(), 2u);
}

TEST_F(PhysicsBody, WorldMayDieBeforeItsComponents) {
    Rigidbody* rb = MakeBody("b", {0, 1, 0}, false, 1.0f);
    scene.Steps(1);
    // This reverses the usual teardown, where the engine goes first. The components now outlive
    // their world, so each call below must cope with its absence. The frame still runs, because
    // the scene's step callback checks the world pointer first.
    scene.world.reset();
    rb->AddForce({1, 0, 0});
    rb->SetIsKinematic(true);
    rb->gameObject()->SetActive(false);
    GameObject::Destroy(rb->gameObject());
    scene.Steps(1);
    SUCCEED();
}

// Bad input logs once and keeps the body sane.
TEST_F(PhysicsBody, BadInputIsLoggedAndSurvived) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MakeGround(0.0f);
    Rigidbody* rb = MakeBody("b", {0, 1, 0}, false, 1.0f);
    // A refused mass keeps the old value, here the 1 the body started with.
    rb->SetMass(-3.0f);
    EXPECT_EQ(rb->mass(), 1.0f);
    rb->AddForce({nan, 0, 0});
    rb->SetVelocity({0, nan, 0});
    rb->MovePosition({nan, 0, 0});
    EXPECT_TRUE(Log::Contains("Rigidbody on 'b'"));

    // Start from an empty log, so the later line count covers only the messages of this second
    // part.
    Log::ClearCaptured();
    Rigidbody* flat = MakeBody("flat", {3, 1, 0}, true, 0.0f);  // zero-size box
    GameObject* lost = GameObject::Create("lost");
    lost->transform.SetLocalPosition({nan, 0, 0});
    lost->AddComponent<SphereCollider>();
    lost->AddComponent<Rigidbody>();
    // Called on the world directly, since Steps passes a fixed 0.02 and could not deliver a NaN
    // time.
    scene.world->Step(std::numeric_limits<float>::quiet_NaN());
    scene.world->SetHoleOpening({nan, 0}, 1, 0);
    scene.Steps(60);
    EXPECT_TRUE(Log::Contains("'flat' has a zero"));
    EXPECT_TRUE(Log::Contains("'lost' has a non-finite pose"));
    EXPECT_TRUE(Log::Contains("Step skipped"));
    // A NaN that got into the body would spread through its pose and never leave it. A normal
    // landing at 0.5 shows that the bad calls had no effect.
    EXPECT_TRUE(std::isfinite(rb->transform().position().x));
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
    EXPECT_TRUE(std::isfinite(flat->transform().position().y));
    // The flat and lost objects are still in the scene, so a message repeated on each step would
    // raise this count.
    size_t lines = Log::Captured().size();
    scene.Steps(10);
    EXPECT_EQ(Log::Captured().size(), lines) << "one message, not one per step";
}

// The sync reads a pose again only when the transform or an ancestor changed:
// a move two levels up, a reparent, and a return to the very first values
// must each reach the world.
TEST_F(PhysicsBody, AStaticColliderFollowsEveryAncestorAndAReparent) {
    GameObject* root = GameObject::Create("root");
    GameObject* mid = GameObject::Create("mid", &root->transform);
    GameObject* box = GameObject::Create("box", &mid->transform);
    box->AddComponent<BoxCollider>();
    GameObject* other = GameObject::Create("other");
    other->transform.SetLocalPosition({-5, 0, 0});
    // Drops a ray from y = 10 at the given x and counts only a hit on this very box.
    auto hitsAt = [&](float x) {
        RaycastHit hit;
        return scene.world->Raycast({x, 10, 0}, {0, -1, 0}, 20, ~0, hit) && hit.collider->gameObject() == box;
    };
    scene.Steps(2);
    EXPECT_TRUE(hitsAt(0));
    root->transform.SetLocalPosition({5, 0, 0});
    scene.Steps(2);
    EXPECT_FALSE(hitsAt(0));
    EXPECT_TRUE(hitsAt(5));
    // With false the box keeps its local pose, so it jumps to its new parent at x = -5.
    box->transform.SetParent(&other->transform, false);
    scene.Steps(2);
    EXPECT_TRUE(hitsAt(-5));
    EXPECT_FALSE(hitsAt(5));
    // Parent and root go back to their first values together. A sync that compared only with the
    // first pose would miss this and leave the box at -5.
    box->transform.SetParent(&mid->transform, false);
    root->transform.SetLocalPosition({0, 0, 0});
    scene.Steps(2);
    EXPECT_TRUE(hitsAt(0));
    EXPECT_FALSE(hitsAt(-5));
}

// Switching a body off hands its colliders back to the world as static ones;
// destroying it with them takes the lot away at once.
TEST_F(PhysicsBody, ColliderChildrenStayWhenTheirBodyIsOffAndGoWithItsDestroy) {
    // There is no ground here, so ObjectCount covers the cart alone: one compound while its body
    // is on, three static colliders while it is off.
    Rigidbody* rb = MakeBody("cart", {0, 3, 0}, true, 1.0f);
    for (float x : {-2.0f, 2.0f}) {
        GameObject* wheel = GameObject::Create("wheel", &rb->transform());
        wheel->transform.SetLocalPosition({x, 0, 0});
        wheel->AddComponent<SphereCollider>()->SetRadius(0.5f);
    }
    scene.Steps(1);
    ASSERT_EQ(scene.world->ObjectCount(), 1u);
    rb->SetEnabled(false);
    scene.Steps(1);
    EXPECT_EQ(scene.world->ObjectCount(), 3u) << "the box and both wheels, each static";
    rb->SetEnabled(true);
    scene.Steps(1);
    EXPECT_EQ(scene.world->ObjectCount(), 1u);
    GameObject::Destroy(rb->gameObject());
    scene.Steps(1);
    EXPECT_EQ(scene.world->ObjectCount(), 0u);
    RaycastHit hit;
    // The ray goes down through the place of the left wheel, which must have gone along with its
    // parent.
    EXPECT_FALSE(scene.world->Raycast({-2, 10, 0}, {0, -1, 0}, 20, ~0, hit));
}

// Moving bodies leave the world's list of moving bodies out of order (from
// the middle, the back, again and again); every one left keeps falling.
TEST_F(PhysicsBody, BodiesLeftAfterScatteredRemovalsKeepMoving) {
    std::vector<Rigidbody*> bodies;
    // Bodies of size 1 stand 3 apart with no ground below, so they never touch and each falls on
    // its own.
    for (int i = 0; i < 12; ++i) bodies.push_back(MakeBody("b" + std::to_string(i), {3.0f * i, 50, 0}, true, 1.0f));
    scene.Steps(1);
    for (int i : {5, 11, 0, 6, 7, 1}) GameObject::Destroy(bodies[static_cast<size_t>(i)]->gameObject());
    // Body 3 leaves and comes back, so it joins the list again after the removals have reordered
    // it. It is one of the six expected to keep falling.
    bodies[3]->gameObject()->SetActive(false);
    scene.Steps(1);
    bodies[3]->gameObject()->SetActive(true);
    scene.Steps(1);
    EXPECT_EQ(scene.world->ObjectCount(), 6u);
    scene.Steps(20);
    for (int i : {2, 3, 4, 8, 9, 10})
        EXPECT_LT(bodies[static_cast<size_t>(i)]->transform().position().y, 49.5f) << "b" << i << " still falls";
}
