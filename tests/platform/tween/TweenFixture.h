#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/tween/TweenManager.h"

// A fresh manager per test, stepped with a fixed delta.
class TweenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        gp::Log::SetQuiet(true);
        gp::Log::ClearCaptured();
    }

    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            now += dt;  // callbacks see the time the frame ends at
            tm.Update(dt, dt);
        }
    }

    // "name@time" of the frame it happened in.
    std::function<void()> Note(const std::string& name) {
        return [this, name] { events.push_back(name + "@" + std::to_string(now)); };
    }

    static std::string At(const std::string& name, float time) { return name + "@" + std::to_string(time); }

    gp::TweenManager tm;
    float now = 0.f;
    std::vector<std::string> events;
};
