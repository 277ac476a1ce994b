// The hole's suction scan (20 times a second in play) over a level's items.
#include <benchmark/benchmark.h>

#include <memory>

#include "hole/HoleBuilder.h"
#include "hole/PlayerController.h"
#include "hole/SuckableItem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

// Items scattered over a 6 x 10 ground as a level places them: a root with
// the item, a kinematic body child.
void BM_SuctionScan(benchmark::State& state) {
    // Quiet before the engine exists, so neither the setup nor the timed loop spends time on log
    // output.
    gp::Log::SetQuiet(true);
    auto engine = std::make_unique<gp::Engine>();
    auto world = std::make_unique<gp::PhysicsWorld>();
    gp::PhysicsWorld* w = world.get();
    // The engine's step list captures the world as a bare pointer, so the world has to outlive the
    // engine.
    engine->physicsStep.push_back([w](float dt) { w->Step(dt); });
    const int n = static_cast<int>(state.range(0));
    {
        gp::Engine::ConstructionScope scope;
        gp::GameObject* pattern = gp::GameObject::Create("LevelPattern");
        // A fixed seed gives each run the same sequence of numbers, so timings compare the same
        // layout.
        unsigned seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies
            // in [0, 1). Then next() * 6 - 3 spans [-3, 3) and next() * 10 - 5 spans [-5, 5).
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < n; ++i) {
            gp::GameObject* root = gp::GameObject::Create("Item", &pattern->transform);
            root->transform.SetLocalPosition(glm::vec3(next() * 6 - 3, 0, next() * 10 - 5));
            root->AddComponent<gp::SuckableItem>();
            gp::GameObject* body = gp::GameObject::Create("Body", &root->transform);
            body->transform.SetLocalPosition(glm::vec3(0, 0.02f, 0));
            body->AddComponent<gp::BoxCollider>()->SetSize(glm::vec3(0.04f));
            body->AddComponent<gp::Rigidbody>()->SetIsKinematic(true);
        }
    }
    gp::HoleRig rig = gp::BuildHole(nullptr, gp::HoleSettings{});
    for (int i = 0; i < 3; ++i) engine->Frame(0.02f);  // awake, started, in the physics world
    for (auto _ : state) {
        rig.pc->UpdateSuckableItemsState();
        // The scan's result is otherwise unread here; this keeps the compiler from treating it as
        // dead.
        benchmark::DoNotOptimize(rig.pc->victims.data());
    }
    // One scan counts as n items, so the reported rate is per item and the two sizes can be
    // compared directly.
    state.SetItemsProcessed(state.iterations() * n);
    // Engine first: its physicsStep callback still points at the world.
    engine.reset();
    world.reset();
}
BENCHMARK(BM_SuctionScan)->Arg(1000)->Arg(10000);

}  // namespace
