// The pulse on buttons that should draw the eye.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/ui/UI.h"
#include "services/Heartbeat.h"
#include "util/MotionFixture.h"

using namespace gp;

namespace {
struct HeartbeatTest : test::MotionFixture {};
}  // namespace

TEST_F(HeartbeatTest, PulsesForEverWhileEnabledAndRestsAtScaleOneWhenDisabled) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* button = UI::CreateElement("pulsing", canvas, {100, 100});
    button->gameObject()->AddComponent<Heartbeat>();
    const float dt = 1.0f / 60.0f;
    // One beat is 1.5 s: up to 1.1 at 0.5 s, 1.05, 1.1 again, back to 1 at 1 s, a rest.
    Run(0.5f, dt);
    EXPECT_NEAR(button->transform().localScale().x, 1.1f, 0.01f);
    Run(0.6f, dt);
    EXPECT_NEAR(button->transform().localScale().x, 1.0f, 0.01f);
    float most = 0;
    for (int i = 0; i < 60 * 3; ++i) {  // two more beats: it loops
        engine->Frame(dt);
        most = std::max(most, button->transform().localScale().x);
    }
    EXPECT_NEAR(most, 1.1f, 0.01f);
    Run(0.9f, dt);  // the top of the fourth beat
    EXPECT_GT(button->transform().localScale().x, 1.01f);
    button->gameObject()->SetActive(false);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.0f);
    button->gameObject()->SetActive(true);
    Run(2.0f, dt);
    EXPECT_GT(button->transform().localScale().x, 1.01f);  // 0.5 s into a beat again
}
