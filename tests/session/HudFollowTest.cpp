// The HUD that belongs to the hole stays with it on screen, and the joystick
// fades while its ring lies over the hole.
#include <gtest/gtest.h>

#include "hole/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "session/GameManager.h"
#include "support/GameHarness.h"

using namespace gp;

namespace {
// Each line is a time in seconds, an action and its target. The last event falls at 1.7, inside
// the 2.5 seconds the test steps first, so no scripted touch is pending when it takes over.
const char* const kStart =
    "1.0 tap firstTutorialOkayButton\n"
    "1.6 down 0.5 0.45\n1.7 up 0.5 0.45\n";
}  // namespace

TEST(HudFollow, TheGrowthBarStaysUnderTheHoleAndTheJoystickFadesOverIt) {
    HarnessOptions o;
    o.inputScript = kStart;
    GameHarness h(o);
    h.Boot();
    h.StepSeconds(2.5);
    PlayerController* pc = GameManager::gm->pc.get();
    ASSERT_NE(pc, nullptr);
    RectTransform* bar = pc->playerFill->rectTransform();
    // Worked out anew on each call, because the hole is moved during the test.
    auto holeOnScreen = [&] { return glm::vec2(Camera::main()->WorldToScreenPoint(pc->transform().position())); };
    // The zero shift checks the bar at rest; the second shows that it follows.
    for (glm::vec3 shift : {glm::vec3(0), glm::vec3(1.2f, 0, 0.8f)}) {
        pc->transform().SetPosition(pc->transform().position() + shift);
        h.Step(2);
        const glm::vec2 hole = holeOnScreen(), at = bar->ScreenCenter();
        EXPECT_NEAR(at.x, hole.x, 2.0f) << "the bar is centred under the hole";
        // Screen y grows upwards, so below means smaller.
        EXPECT_LT(at.y, hole.y) << "below it";
        EXPECT_GT(at.y, hole.y - 0.25f * static_cast<float>(Screen::height())) << "and close to it";
    }
    // The joystick's ring put over the hole, then far from it.
    ASSERT_TRUE(GameManager::gm->floatingJoystick && GameManager::gm->floatingJoystick->background);
    GameObject* ring = GameManager::gm->floatingJoystick->background->gameObject();
    ring->SetActive(true);
    RectTransform* rt = ring->GetComponent<RectTransform>();
    auto* group = ring->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    const float k = rt->rootCanvas()->scaleFactor();
    // Screen pixels divided by the canvas scale give canvas units: at a scale of 2, pixel 540
    // becomes 270.
    rt->SetPosition(holeOnScreen() / k);
    // The fade takes several frames, so one step would not show it.
    h.Step(30);
    EXPECT_LT(group->alpha, 0.3f) << "over the hole the ring fades";
    rt->SetPosition(holeOnScreen() / k + glm::vec2(0, -700));
    h.Step(30);
    // Compared exactly: the ring must come all the way back, not merely near it.
    EXPECT_EQ(group->alpha, 1.0f) << "away from it the ring is whole";
}
