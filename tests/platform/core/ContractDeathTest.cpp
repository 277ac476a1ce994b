// The frame contract: each breach is a fault of the caller and stops the game
// in the dev and sanitizer builds with a message that names it.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace gp;

#if defined(GULPORA_ASSERTS)

namespace {

struct FrameCallsFrame : Component {
    void Update() override { Engine::current->Frame(1.0f / 60); }
};

struct Breach {
    const char* name;
    std::function<void(std::unique_ptr<Engine>&)> act;
    const char* message;
};

}  // namespace

TEST(FrameContractDeathTest, EachBreachAbortsWithItsMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const float inf = std::numeric_limits<float>::infinity();
    const Breach breaches[] = {
        {"NaN delta", [](auto& e) { e->Frame(std::nanf("")); }, "frame delta must be finite and >= 0"},
        {"infinite delta", [inf](auto& e) { e->Frame(inf); }, "frame delta must be finite and >= 0"},
        {"minus infinite delta", [inf](auto& e) { e->Frame(-inf); }, "frame delta must be finite and >= 0"},
        {"negative delta", [](auto& e) { e->Frame(-0.016f); }, "frame delta must be finite and >= 0"},
        {"frame inside a frame",
         [](auto& e) {
             GameObject::Create("nested")->AddComponent<FrameCallsFrame>();
             e->Frame(1.0f / 60);
         },
         "Engine::Frame is not re-entrant"},
        {"second engine", [](auto&) { Engine second; }, "one game at a time"},
        {"object outside an engine",
         [](auto& e) {
             e.reset();
             GameObject::Create("orphan");
         },
         "objects are created inside a running engine"},
        {"reading through a dead handle",
         [](auto& e) {
             Ref<GameObject> gone = GameObject::Create("gone");
             GameObject::Destroy(gone.get());
             e->Frame(1.0f / 60);
             Log::Info(gone->name);
         },
         "dereferencing a Ref whose object is gone"},
    };
    for (const Breach& b : breaches) {
        SCOPED_TRACE(b.name);
        Log::SetQuiet(true);
        auto engine = std::make_unique<Engine>();
        engine->Frame(1.0f / 60);  // a sound frame first: the breach alone stops it
        EXPECT_DEATH(b.act(engine), b.message);
    }
}

#endif

// What the checks guard stays sound with them on: a zero delta and a
// destroyed object read through get() are allowed.
TEST(FrameContract, ZeroDeltaAndGoneHandlesReadAsNothing) {
    Log::SetQuiet(true);
    Engine engine;
    Ref<GameObject> gone = GameObject::Create("gone");
    GameObject::Destroy(gone.get());
    engine.Frame(0.0f);
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_FALSE(gone);
    engine.Frame(1.0f / 60);
}
