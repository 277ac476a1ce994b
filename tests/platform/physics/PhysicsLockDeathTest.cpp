// The world is locked while it steps: a physics component that changes then,
// or a step started inside a step, is a fault of the caller. Bullet's contact
// callback is the one way code of ours could run inside the step, so the
// tests use it to act at that moment.
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsScenes.h"

using namespace gp;
using namespace gp::testing;

namespace {

std::function<void()> g_insideStep;

void RunInsideStep(btPersistentManifold* const&) {
    if (g_insideStep) g_insideStep();
}

// A box that lands on the ground: its first contact starts inside a step.
struct LandingBox {
    PhysicsScene scene;
    Rigidbody* box = nullptr;
    LandingBox() {
        MakeGround(0);
        box = MakeBody("box", {0, 1, 0}, true, 1);
    }
    void LandWhile(std::function<void()> act) {
        g_insideStep = [act] {
            auto once = act;
            g_insideStep = nullptr;
            once();
        };
        gContactStartedCallback = RunInsideStep;
        scene.Steps(100);
        gContactStartedCallback = nullptr;
        g_insideStep = nullptr;
    }
};

struct Change {
    const char* name;
    std::function<void(LandingBox&)> act;
    const char* message;
};

}  // namespace

#if defined(GULPORA_ASSERTS)

TEST(PhysicsLockDeathTest, ChangesInsideTheStepAbort) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* locked = "physics components may not change while the world steps";
    const Change changes[] = {
        {"collider added", [](LandingBox& s) { s.box->gameObject()->AddComponent<SphereCollider>(); }, locked},
        {"collider disabled", [](LandingBox& s) { s.box->GetComponent<BoxCollider>()->SetEnabled(false); }, locked},
        {"collider reshaped",
         [](LandingBox& s) {
             s.box->GetComponent<BoxCollider>()->SetSize({2, 2, 2});
         },
         locked},
        {"collider made a trigger", [](LandingBox& s) { s.box->GetComponent<BoxCollider>()->SetIsTrigger(true); },
         locked},
        {"body disabled", [](LandingBox& s) { s.box->SetEnabled(false); }, locked},
        {"body made kinematic", [](LandingBox& s) { s.box->SetIsKinematic(true); }, locked},
        {"body added",
         [](LandingBox&) {
             MakeBody("late", {3, 1, 0}, false, 1);
         },
         locked},
        {"joint added", [](LandingBox& s) { s.box->gameObject()->AddComponent<FixedJoint>(); }, locked},
        {"step inside the step", [](LandingBox&) { PhysicsWorld::current->Step(0.02f); },
         "PhysicsWorld::Step is not re-entrant"},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        LandingBox scene;
        EXPECT_DEATH(scene.LandWhile([&] { c.act(scene); }), c.message);
    }
}

#endif

// The same hook with nothing changed: the box lands, so the death cases above
// die of the change and not of the hook.
TEST(PhysicsLock, TheHookRunsInsideALockedStep) {
    LandingBox scene;
    bool ran = false, wasLocked = false;
    scene.LandWhile([&] {
        ran = true;
        wasLocked = PhysicsWorld::current->IsLocked();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(wasLocked);
    EXPECT_NEAR(scene.box->position().y, 0.5f, 0.05f);
}
