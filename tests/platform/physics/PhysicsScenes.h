#pragma once
// Small physics scenes shared by the tests and the benchmarks: an engine with
// a world wired into its physics step, and builders for ground and items.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace gp::testing {

constexpr int kWokenLayer = 6;

struct PhysicsScene {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<PhysicsWorld> world;

    PhysicsScene() {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        engine = std::make_unique<Engine>();
        world = std::make_unique<PhysicsWorld>();
        engine->physicsStep.push_back([this](float dt) {
            if (world) world->Step(dt);
        });
    }
    ~PhysicsScene() {
        engine.reset();  // components leave the world first
        world.reset();
    }
    // One fixed step (0.02 s) per frame.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(0.02f);
    }
};

// A static ground slab whose top face is at y = top.
inline GameObject* MakeGround(float top = 0.0f, float width = 200.0f) {
    Engine::ConstructionScope scope;
    GameObject* go = GameObject::Create("Ground");
    go->transform.SetLocalPosition(glm::vec3(0, top - 0.5f, 0));
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize(glm::vec3(width, 1.0f, width));
    box->isGround = true;
    return go;
}

inline Rigidbody* MakeBody(const std::string& name, const glm::vec3& pos, bool box, float size,
                           bool kinematic = false, int layer = 0) {
    Engine::ConstructionScope scope;
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform.SetLocalPosition(pos);
    if (box)
        go->AddComponent<BoxCollider>()->SetSize(glm::vec3(size));
    else
        go->AddComponent<SphereCollider>()->SetRadius(size * 0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetIsKinematic(kinematic);
    return rb;
}

// What the hole does to an item it reaches: move it to the woken layer and
// switch its physics on.
inline void Wake(Rigidbody* rb) {
    rb->gameObject()->layer = kWokenLayer;
    rb->SetIsKinematic(false);
}

}  // namespace gp::testing
