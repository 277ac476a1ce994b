/*
 * Checks when trigger enter and exit calls arrive, for whom and in what order. The fixture puts a
 * static trigger box at the origin and a TriggerLog on it. Watch can add further logs to other
 * objects, and they all write to one shared list, so the order between objects can be checked too.
 * Tests step the scene and compare the list with the exact lines expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/PhysicsScenes.h"

using namespace gp;
using namespace gp::testing;

namespace {

// Records every trigger call on its object as "enter:other" / "exit:other".
struct TriggerLog : Component {
    // Must be set before the first event, since the handlers use it unchecked; Watch does so right
    // after adding the component.
    std::vector<std::string>* out = nullptr;
    bool sawLockedWorld = false;
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        // Stays true once set, so a single call made under the lock is not hidden by later ones.
        sawLockedWorld |= PhysicsWorld::current->IsLocked();
        // A line holds the own name, the event and the other name, as in "zone enter ball".
        out->push_back(gameObject()->name + " enter " + other.gameObject()->name);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        out->push_back(gameObject()->name + " exit " + other.gameObject()->name);
    }
};

struct PhysicsTrigger : ::testing::Test {
    PhysicsScene scene;
    std::vector<std::string> log;
    GameObject* zone = nullptr;
    TriggerLog* zoneLog = nullptr;

    void SetUp() override {
        zone = GameObject::Create("zone");
        zone->transform.SetLocalPosition({0, 0, 0});
        auto* box = zone->AddComponent<BoxCollider>();
        // Around the origin this spans -1 to 1 in X and Z and -0.5 to 0.5 in Y.
        box->SetSize({2, 1, 2});
        box->SetIsTrigger(true);
        zoneLog = Watch(zone);
    }
    TriggerLog* Watch(GameObject* go) {
        auto* t = go->AddComponent<TriggerLog>();
        t->out = &log;
        return t;
    }
};

}  // namespace

TEST_F(PhysicsTrigger, FallingBodyEntersThenExitsOnce) {
    Rigidbody* ball = MakeBody("ball", {0, 2, 0}, false, 0.5f);
    Watch(ball->gameObject());
    scene.Steps(120);
    // Both sides are told of each event, the zone first. A second enter while the ball is still
    // inside would break the exact match.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter ball", "ball enter zone", "zone exit ball",
                                             "ball exit zone"}));
    EXPECT_FALSE(zoneLog->sawLockedWorld) << "events come after the world unlocks";
    EXPECT_LT(ball->transform().position().y, -1.0f) << "a trigger has no contact response";
}

TEST_F(PhysicsTrigger, HandlersMayChangePhysicsAtOnce) {
    Rigidbody* ball = MakeBody("ball", {0, 2, 0}, false, 0.5f);
    // The handler stops the ball inside the callback itself. It then stays in the zone, so no exit
    // line follows.
    zoneLog->onEnter = [](Collider& other) { other.attachedRigidbody()->SetIsKinematic(true); };
    scene.Steps(120);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter ball"}));
    EXPECT_GT(ball->transform().position().y, -0.5f) << "caught inside the trigger";
}

TEST_F(PhysicsTrigger, StaticTriggerIgnoresStaticColliders) {
    MakeGround(0.3f);  // overlaps the zone, but neither moves
    scene.Steps(5);
    EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsTrigger, SleepingKinematicItemsAreReported) {
    MakeBody("item", {0.5f, 0.2f, 0}, true, 0.5f, true);
    scene.Steps(3);
    // The item starts inside and never moves or wakes, yet it is reported, and only once over
    // three steps.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter item"}));
}

TEST_F(PhysicsTrigger, DisabledOrDestroyedCollidersLeaveSilently) {
    Rigidbody* a = MakeBody("a", {0.5f, 0, 0}, true, 0.5f, true);
    Rigidbody* b = MakeBody("b", {-0.5f, 0, 0}, true, 0.5f, true);
    scene.Steps(2);
    // Only the count is checked, as the order of two enters in the same step does not matter here.
    ASSERT_EQ(log.size(), 2u);
    log.clear();
    a->GetComponent<Collider>()->SetEnabled(false);
    GameObject::Destroy(b->gameObject());
    scene.Steps(3);
    EXPECT_TRUE(log.empty()) << "no exit for a collider that is gone";
    a->GetComponent<Collider>()->SetEnabled(true);
    scene.Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter a"})) << "back in: a fresh enter";
}

TEST_F(PhysicsTrigger, ScaledTriggerGrowsWithItsTransform) {
    MakeBody("item", {3, 0, 0}, true, 0.5f, true);
    scene.Steps(2);
    EXPECT_TRUE(log.empty());
    // The item spans x = 2.75 to 3.25, beyond the zone's edge at 1. Three times the scale moves
    // that edge to 3, and they overlap.
    zone->transform.SetLocalScale(glm::vec3(3.0f));  // the hole grows
    scene.Steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter item"}));
}

TEST_F(PhysicsTrigger, EventsReachTheBodyObjectOfAChildCollider) {
    Rigidbody* rb = MakeBody("root", {0, 3, 0}, false, 0.5f);
    GameObject* child = GameObject::Create("child", &rb->transform());
    child->transform.SetLocalPosition({0, 0, 5});  // far from the zone
    child->AddComponent<SphereCollider>();
    Watch(rb->gameObject());
    // A trigger that moves with the body.
    GameObject* sensor = GameObject::Create("sensor", &rb->transform());
    auto* s = sensor->AddComponent<SphereCollider>();
    s->SetIsTrigger(true);
    // The sensor sits at the body's centre and is smaller than its sphere of radius 0.25.
    s->SetRadius(0.2f);
    scene.Steps(60);
    // Searched for and not compared as a whole, because the zone writes to the same list.
    EXPECT_NE(std::find(log.begin(), log.end(), "root enter zone"), log.end());
    EXPECT_EQ(s->attachedRigidbody(), rb);
}
