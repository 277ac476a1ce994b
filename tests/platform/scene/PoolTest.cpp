/*
 * Tests building objects from named templates and recycling them through an ObjectPool. A template
 * registered in the fixture makes an object with a Marker, which records what its value was when
 * Awake ran. The engine has to exist before any object is created, and its frames drive delayed
 * despawns.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Prefabs.h"

using namespace gp;

namespace {
// The -1 tells an Awake that never ran from one that ran before the value was set.
struct Marker : Component {
    int value = 0;
    int awakeSawValue = -1;
    void Awake() override { awakeSawValue = value; }
};

struct PoolFixture : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        engine = std::make_unique<Engine>();
        Prefabs::Register("PowerText", [](Transform* parent) {
            GameObject* go = GameObject::Create("PowerText", parent);
            go->AddComponent<Marker>()->value = 7;  // set before Awake, as a builder does
            return go;
        });
        pool = GameObject::Create("Pool")->AddComponent<ObjectPool>();
    }
    void TearDown() override { engine.reset(); }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    std::unique_ptr<Engine> engine;
    // Not owned here, and not to be used once TearDown has reset the engine.
    ObjectPool* pool = nullptr;
};
}  // namespace

TEST_F(PoolFixture, InstancesAreClonesBuiltBeforeAwake) {
    GameObject* go = Prefabs::Instantiate("PowerText");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, "PowerText(Clone)");
    EXPECT_EQ(go->GetComponent<Marker>()->awakeSawValue, 7);
    Log::ClearCaptured();
    EXPECT_EQ(Prefabs::Instantiate("NoSuchTemplate"), nullptr);
    EXPECT_TRUE(Log::Contains("Unknown template 'NoSuchTemplate'"));
}

TEST_F(PoolFixture, DespawnAfterDelayReusesAndIgnoresASecondDespawn) {
    GameObject* a = pool->Spawn("PowerText", {1, 2, 3}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->transform.position().y, 2, 1e-5);
    pool->Despawn(a, 1.0f);
    pool->Despawn(a, 0.0f);  // a late second hit must not return it twice
    // Half a second passes, so the object is still active only if the second call did not shorten
    // the first delay. Six more frames reach 1.1 seconds, past the delay of 1.
    Frames(5);
    EXPECT_TRUE(a->activeSelf());
    Frames(6);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->IdleCount("PowerText"), 1u);
    GameObject* b = pool->Spawn("PowerText", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    // The single idle object has already gone to b, so this spawn has to build a new one.
    GameObject* c = pool->Spawn("PowerText", {0, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(b, a);  // reused
    EXPECT_NE(c, a);
    EXPECT_EQ(pool->IdleCount("PowerText"), 0u);
    EXPECT_EQ(pool->Spawn("Unknown", {0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
}
