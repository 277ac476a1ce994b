/*
 * Checks raycasts and overlap queries against a small known row of items, along with the layer and
 * trigger filters that decide what they report. The fixture lays out ground and three kinematic
 * items, and the expected distances follow from their positions and sizes. Names turns an overlap
 * result into sorted object names, so a test compares sets and not the order in which colliders
 * were found. The last test uses the same layers to filter collisions between moving bodies.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScenes.h"

using namespace gp;
using namespace gp::testing;

namespace {

struct PhysicsQuery : ::testing::Test {
    PhysicsScene scene;
    // A row of sleeping kinematic items along +X at x = 2, 4, 6, on layers 0, 8, 0.
    void SetUp() override {
        MakeGround(0.0f);
        items[0] = MakeBody("a", {2, 0.5f, 0}, true, 1.0f, true, 0);
        items[1] = MakeBody("b", {4, 0.5f, 0}, true, 1.0f, true, 8);
        items[2] = MakeBody("c", {6, 0.5f, 0}, false, 1.0f, true, 0);
        scene.Steps(1);
    }
    // Does not own the bodies; SetUp fills it in the order a, b, c.
    Rigidbody* items[3];
    static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject()->name);
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(PhysicsQuery, RaycastFindsNearestAndRespectsMask) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "a");
    EXPECT_EQ(hit.rigidbody, items[0]);
    // Item a is a box of size 1 centred at x = 2, so its near face is at 1.5. The same number
    // makes the 1.4 ray below fall short.
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);

    // The ray starts past a, at x = 3, and goes through b at x = 4, because clearing bit 8 takes
    // b's layer out of the mask.
    ASSERT_TRUE(Physics::Raycast({3, 0.5f, 0}, {1, 0, 0}, 100, ~(1 << 8), hit));
    EXPECT_EQ(hit.collider->gameObject()->name, "c") << "layer 8 is masked out";
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {1, 0, 0}, 1.4f)) << "too short";
    EXPECT_FALSE(Physics::Raycast({0, 0.5f, 0}, {-1, 0, 0}));

    RaycastHit down;
    // The direction has length 2, yet the distance from y = 5 to the ground must come out as 5 and
    // not 2.5.
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -2, 0}, 100, Physics::AllLayers, down));
    EXPECT_TRUE(down.collider->isGround);
    EXPECT_NEAR(down.distance, 5.0f, 1e-3f) << "direction need not be unit length";
}

TEST_F(PhysicsQuery, RaycastAllIsSortedByDistance) {
    auto hits = Physics::RaycastAll({0, 0.5f, 0}, {1, 0, 0}, 100, Physics::AllLayers);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->name, "a");
    EXPECT_EQ(hits[1].collider->gameObject()->name, "b");
    EXPECT_EQ(hits[2].collider->gameObject()->name, "c");
    EXPECT_LT(hits[0].distance, hits[1].distance);
}

TEST_F(PhysicsQuery, RaycastNamesTheChildColliderOfACompound) {
    // The arm ends up at z = 3 in the world, ahead of the box for a ray coming from z = 10. It has
    // no Rigidbody of its own, so the hit names the arm's collider but the parent's body. No step
    // runs before the ray, so the query itself must see the new child.
    GameObject* arm = GameObject::Create("arm", &items[0]->transform());
    arm->transform.SetLocalPosition({0, 0, 3});
    arm->AddComponent<SphereCollider>()->SetRadius(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 0.5f, 10}, {0, 0, -1}, 100, Physics::AllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject(), arm);
    EXPECT_EQ(hit.rigidbody, items[0]);
}

TEST_F(PhysicsQuery, OverlapBoxAndSphere) {
    EXPECT_EQ(Names(Physics::OverlapBox({3, 0.5f, 0}, {1.2f, 0.2f, 0.2f})), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(Physics::OverlapBox({3, 0.5f, 0}, {1.2f, 0.2f, 0.2f}, glm::quat(1, 0, 0, 0), 1 << 8)),
              (std::vector<std::string>{"b"}));
    // Turned 90 degrees about Y the long box no longer reaches along X.
    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_EQ(Names(Physics::OverlapBox({3, 1.5f, 0}, {1.2f, 0.2f, 0.2f}, turn)), (std::vector<std::string>{}));
    // The sphere's lowest point is 0.7 - 0.6 = 0.1, just clear of the ground, so only c is found.
    EXPECT_EQ(Names(Physics::OverlapSphere({6, 0.7f, 0}, 0.6f)), (std::vector<std::string>{"c"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({6, 0.7f, 0}, 0.6f, 1 << 3)), (std::vector<std::string>{}));
    auto withGround = Names(Physics::OverlapSphere({5, 0.1f, 0}, 1.2f));
    // Capitals sort before small letters, which puts Ground first.
    EXPECT_EQ(withGround, (std::vector<std::string>{"Ground", "b", "c"}));
}

TEST_F(PhysicsQuery, TriggersAnsweredOnlyWhenAsked) {
    GameObject* zone = GameObject::Create("zone");
    zone->transform.SetLocalPosition({0, 5, 0});
    zone->AddComponent<SphereCollider>()->SetIsTrigger(true);
    // The ray ends at y = 4, above the ground, so the trigger is the only thing it can hit.
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 6.0f));
    scene.world->queriesHitTriggers = false;
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 6.0f));
    EXPECT_TRUE(Physics::OverlapSphere({0, 5, 0}, 0.1f).empty());
}

TEST_F(PhysicsQuery, LayerMatrixLetsBodiesPass) {
    Physics::IgnoreLayerCollision(9, 0);
    // Asked with the layers swapped, since the setting belongs to the pair and not to an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
    Rigidbody* ghost = MakeBody("ghost", {10, 2, 0}, false, 1.0f, false, 9);
    Rigidbody* solid = MakeBody("solid", {12, 2, 0}, false, 1.0f, false, 0);
    scene.Steps(100);
    // The ground is on layer 0, so the ghost on layer 9 drops through it while the solid one comes
    // to rest at its radius, 0.5.
    EXPECT_LT(ghost->transform().position().y, -2.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.5f, 0.03f);
    // Changing an object's layer re-filters it at the next step.
    solid->gameObject()->layer = 9;
    scene.Steps(50);
    EXPECT_LT(solid->transform().position().y, -0.5f);
    Physics::IgnoreLayerCollision(9, 0, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(9, 0));
}
