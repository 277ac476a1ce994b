#pragma once
// The UI fixture plus a tween manager advanced in the engine's tween phase, as
// the game host wires it. Frames step a fixed delta of game time.
#include <memory>

#include "platform/tween/TweenManager.h"
#include "platform/ui/UIFixture.h"

namespace gp::test {

struct MotionFixture : UIFixture {
    void SetUp() override {
        tweens = std::make_unique<TweenManager>();
        UIFixture::SetUp();
        engine->tweenUpdate.push_back([this](float scaled, float unscaled) { tweens->Update(scaled, unscaled); });
    }
    void TearDown() override {
        UIFixture::TearDown();  // objects go first: their OnDisable may kill tweens
        tweens.reset();
    }
    // `seconds` of frames of `dt` each (rounded to whole frames).
    void Run(float seconds, float dt) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) engine->Frame(dt);
    }

    std::unique_ptr<TweenManager> tweens;
};

}  // namespace gp::test
