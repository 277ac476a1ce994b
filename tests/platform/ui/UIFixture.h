#pragma once
// An engine with input and the event system wired the way the host wires them:
// script player, then Input::BeginFrame, then EventSystem::Process, all in the
// pre-frame step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace gp::test {

struct UIFixture : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        engine = std::make_unique<Engine>();
        input = std::make_unique<Input>();
        events = std::make_unique<EventSystem>();
        engine->preFrame.push_back([this] {
            if (player) player->Feed();
        });
        engine->preFrame.push_back([this] { input->BeginFrame(); });
        engine->preFrame.push_back([this] { events->Process(); });
    }
    void TearDown() override {
        player.reset();
        events.reset();
        input.reset();
        engine.reset();  // also puts the screen size back
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Frame(1.0f / 60);
    }
    // Press and release at a screen point (pixels, bottom-left origin).
    void Tap(glm::vec2 at) {
        input->QueuePointerDown(at.x, at.y);
        input->QueuePointerUp(at.x, at.y);
        Frames(2);
    }
    // An element with a raycast-target image, centred at `pos` (canvas units
    // from the parent's centre).
    RectTransform* Box(const std::string& name, RectTransform* parent, glm::vec2 pos, glm::vec2 size = {200, 200}) {
        RectTransform* rt = UI::CreateElement(name, parent, size);
        rt->anchoredPosition = pos;
        rt->gameObject()->AddComponent<Image>();
        return rt;
    }
    Button* MakeButton(const std::string& name, RectTransform* parent, glm::vec2 pos, int* clicks) {
        Button* b = Box(name, parent, pos)->gameObject()->AddComponent<Button>();
        b->onClick.Add([clicks] { ++*clicks; });
        return b;
    }
    // Screen pixel of a canvas point measured from the screen centre, for a
    // 1080x1920 screen at scale 1.
    static glm::vec2 Px(glm::vec2 fromCentre) { return glm::vec2(540, 960) + fromCentre; }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<Input> input;
    std::unique_ptr<EventSystem> events;
    std::unique_ptr<InputScriptPlayer> player;
};

}  // namespace gp::test
