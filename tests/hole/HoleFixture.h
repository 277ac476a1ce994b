#pragma once
// A level-sized world for the hole: stores, analytics, tweens, input with the
// event system, a physics world wired into the fixed step, a 6 x 10 ground at
// y = 0, the tuning settings, a GameManager and the hole built by BuildHole. Every frame is one
// fixed step of 0.02 s unless told otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hole/CameraController.h"
#include "hole/HoleBuilder.h"
#include "hole/PlayerController.h"
#include "hole/SuckableItem.h"
#include "hole/Weapon.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/publisher/Analytics.h"
#include "platform/storage/PrefStore.h"
#include "platform/storage/SaveFile.h"
#include "platform/storage/StorageTestUtil.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "services/ABTest.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp::test {

struct HoleFixture : ::testing::Test {
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        prefs = std::make_unique<PrefStore>(dir.File(PrefStore::kFileName));
        save = std::make_unique<SaveFile>(dir.File(SaveFile::kFileName));
        analytics = std::make_unique<Analytics>();
        tweens = std::make_unique<TweenManager>();
        engine = std::make_unique<Engine>();
        world = std::make_unique<PhysicsWorld>();
        world->SetGravity({0, -10, 0});
        input = std::make_unique<Input>();
        events = std::make_unique<EventSystem>();
        engine->preFrame.push_back([this] { input->BeginFrame(); });
        engine->preFrame.push_back([this] { events->Process(); });
        engine->physicsStep.push_back([this](float dt) {
            if (world) world->Step(dt);
        });
        engine->tweenUpdate.push_back([this](float s, float u) { tweens->Update(s, u); });
        BeforeBuild();
        Build();
    }
    void TearDown() override {
        engine.reset();  // components leave the world and kill their tweens first
        world.reset();
        events.reset();
        input.reset();
        tweens.reset();
        analytics.reset();
        save.reset();
        prefs.reset();
    }

    // Hook for saved state a test wants in place before the scene is made.
    virtual void BeforeBuild() {}

    void Build() {
        {
            Engine::ConstructionScope scope;
            GameObject* ground = GameObject::Create("Ground");
            ground->transform.SetLocalPosition(glm::vec3(0, -0.5f, 0));
            auto* box = ground->AddComponent<BoxCollider>();
            box->SetSize(glm::vec3(6, 1, 10));
            box->isGround = true;

            // The boot scene's tuning settings, which the level's managers read.
            tuning = GameObject::Create("ABTest")->AddComponent<ABTest>();
            GameObject* gmGo = GameObject::Create("GameManager");
            gm = gmGo->AddComponent<GameManager>();
            lm = gmGo->AddComponent<LevelManager>();
            lm->SetEnabled(false);  // no level file here: the test places what it needs
            gm->levelManager = lm;
            pattern = GameObject::Create("LevelPattern");
        }
        rig = BuildHole(nullptr, settings);
        pc = rig.pc;
        gm->WireHole(pc);
        gm->cam = rig.cameraController;
    }

    void Frames(int n = 1, float dt = kStep) {
        for (int i = 0; i < n; ++i) engine->Frame(dt);
    }
    // The start sequence has run (requirements scaled, weapons collectable).
    void RunStartSequence() {
        for (int i = 0; i < 30 && !gm->run.canCollectWeapons; ++i) Frames();
        ASSERT_TRUE(gm->run.canCollectWeapons);
    }
    void StartPlaying() {
        RunStartSequence();
        gm->run.started = true;
    }

    // An item as level content is built: a root on the ground (SuckableItem,
    // Weapon when level > 0) under the level pattern, with a kinematic body
    // child resting on the ground.
    SuckableItem* MakeItem(const std::string& name, glm::vec3 pos, float size, int level = 1, int score = 10) {
        Engine::ConstructionScope scope;
        GameObject* root = GameObject::Create(name, &pattern->transform);
        root->transform.SetLocalPosition(pos);
        if (level > 0) {
            Weapon* w = root->AddComponent<Weapon>();
            w->level = level;
            w->CollectibleScore = score;
            lm->weapons.push_back(w);
        }
        auto* item = root->AddComponent<SuckableItem>();
        GameObject* body = GameObject::Create("Body", &root->transform);
        body->transform.SetLocalPosition(glm::vec3(0, size / 2, 0));
        body->AddComponent<BoxCollider>()->SetSize(glm::vec3(size));
        body->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return item;
    }

    TempDir dir;
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<SaveFile> save;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> world;
    std::unique_ptr<Input> input;
    std::unique_ptr<EventSystem> events;
    HoleSettings settings;
    HoleRig rig;
    ABTest* tuning = nullptr;
    GameManager* gm = nullptr;
    LevelManager* lm = nullptr;
    PlayerController* pc = nullptr;
    GameObject* pattern = nullptr;
};

}  // namespace gp::test
