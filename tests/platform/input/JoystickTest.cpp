/*
 * An on-screen stick is driven by queued pointer events, and its output is the finger's offset
 * from the base divided by the base radius, cut to length 1. The three modes differ in what the
 * base does: it stays fixed, appears under the finger, or is dragged along once the finger leaves
 * its range. Each test builds a stick with Make and then steps it through Down, Move and Up, which
 * run a frame each so that the result can be read right after the call.
 */
#include <gtest/gtest.h>

#include "platform/input/Joystick.h"
#include "platform/ui/UIFixture.h"

using namespace gp;
using gp::test::UIFixture;

namespace {

// A full-screen touch area with a 200-unit base (radius 100 px at scale 1)
// laid out at the screen centre.
struct InputJoystick : UIFixture {
    // The knob is a child of the background, so its anchored position is measured from the base
    // and not from the screen. The frame at the end lets the stick start up in its mode before the
    // first press.
    Joystick* Make(JoystickType type) {
        RectTransform* canvas = UI::CreateCanvas("Canvas");
        RectTransform* area = UI::CreateElement("joystickArea", canvas);
        area->StretchToParent();
        area->gameObject()->AddComponent<Image>()->color.a = 0;
        RectTransform* bg = Box("background", area, {0, 0}, {200, 200});
        RectTransform* knob = Box("handle", bg, {0, 0}, {80, 80});
        auto* js = area->gameObject()->AddComponent<Joystick>();
        js->background = bg;
        js->handle = knob;
        js->SetMode(type);
        Frames();  // Start
        return js;
    }
    void Down(glm::vec2 p) {
        input->QueuePointerDown(p.x, p.y);
        Frames();
    }
    void Move(glm::vec2 p) {
        input->QueuePointerMove(p.x, p.y);
        Frames();
    }
    void Up(glm::vec2 p) {
        input->QueuePointerUp(p.x, p.y);
        Frames();
    }
};

}  // namespace

// The moves go both inside and far outside the 100 px radius, and none returns to the base centre,
// so the length must be above 0 and at most 1.
TEST_F(InputJoystick, OutputsStayWithinUnitLengthInEveryMode) {
    const JoystickType modes[] = {JoystickType::Fixed, JoystickType::Floating, JoystickType::Dynamic};
    const glm::vec2 moves[] = {{50, 0}, {0, -100}, {300, 400}, {-1000, 20}, {70, 70}};
    for (JoystickType mode : modes) {
        Joystick* js = Make(mode);
        glm::vec2 start = Px({0, 0});
        Down(start);
        for (glm::vec2 m : moves) {
            Move(start + m);
            float len = glm::length(js->Direction());
            EXPECT_LE(len, 1.0f + 1e-5f) << static_cast<int>(mode);
            EXPECT_GT(len, 0.0f);
            EXPECT_EQ(js->Direction(), glm::vec2(js->Horizontal(), js->Vertical()));
        }
        Move(start + glm::vec2(50, 0));
        // For a base that stayed at the start, 50 px of 100 gives 0.5. A dynamic base was dragged
        // away by the long moves, so the same point gives another value.
        if (mode != JoystickType::Dynamic) {
            EXPECT_NEAR(js->Horizontal(), 0.5f, 1e-4f);
        }
        Up(start);
        EXPECT_EQ(js->Direction(), glm::vec2(0.0f));
        // The stick's parent is its canvas. Destroying it and running a frame clears the screen,
        // or the old touch area would still be there for the next mode's presses.
        GameObject::Destroy(js->transform().parent()->gameObject());
        Frames();
    }
}

TEST_F(InputJoystick, FloatingBaseAppearsWhereTheFingerLands) {
    Joystick* js = Make(JoystickType::Floating);
    RectTransform* bg = js->background.get();
    EXPECT_FALSE(bg->gameObject()->activeSelf());
    glm::vec2 at = Px({-300, -500});
    Down(at);
    EXPECT_TRUE(bg->gameObject()->activeSelf());
    EXPECT_NEAR(glm::distance(bg->ScreenCenter(), at), 0.0f, 1e-3f);
    // The base is centred on the finger, so a press alone gives no direction; only the later 60 px
    // move does, as 60 / 100 = 0.6.
    EXPECT_EQ(js->Direction(), glm::vec2(0.0f));
    Move(at + glm::vec2(0, 60));
    EXPECT_NEAR(js->Vertical(), 0.6f, 1e-4f);
    // The knob follows within the base.
    EXPECT_NEAR(js->handle->anchoredPosition.y, 60.0f, 1e-3f);
    Move(at + glm::vec2(0, 500));  // floating: the base stays put
    EXPECT_NEAR(glm::distance(bg->ScreenCenter(), at), 0.0f, 1e-3f);
    EXPECT_NEAR(js->Vertical(), 1.0f, 1e-4f);
    Up(at);
    EXPECT_FALSE(bg->gameObject()->activeSelf());
}

TEST_F(InputJoystick, DynamicBaseFollowsAFingerDraggedPastTheRange) {
    Joystick* js = Make(JoystickType::Dynamic);
    RectTransform* bg = js->background.get();
    glm::vec2 at = Px({0, 0});
    Down(at);
    Move(at + glm::vec2(400, 0));
    // The base trails the finger by one radius, so the output is full right.
    EXPECT_NEAR(bg->ScreenCenter().x, at.x + 300, 1e-2f);
    EXPECT_NEAR(js->Horizontal(), 1.0f, 1e-4f);
    Move(at + glm::vec2(250, 0));  // back inside: the base stays, the output drops
    EXPECT_NEAR(bg->ScreenCenter().x, at.x + 300, 1e-2f);
    // The finger is now 50 px left of the base centre, (250 - 300) / 100 = -0.5, although it is
    // still right of where it was pressed.
    EXPECT_NEAR(js->Horizontal(), -0.5f, 1e-4f);
}

TEST_F(InputJoystick, DeadZoneAndFixedBase) {
    Joystick* js = Make(JoystickType::Fixed);
    js->deadZone = 0.2f;
    glm::vec2 centre = Px({0, 0});
    Down(centre + glm::vec2(10, 10));
    // An offset of (10, 10) is about 14 px long, or 0.14 of the radius, which is under the dead
    // zone of 0.2.
    EXPECT_EQ(js->Direction(), glm::vec2(0.0f));
    Move(centre + glm::vec2(0, -30));
    // Past the dead zone the output is not rescaled: 30 px gives 0.3, the same as without a dead
    // zone.
    EXPECT_NEAR(js->Vertical(), -0.3f, 1e-4f);
    EXPECT_EQ(js->background->ScreenCenter(), centre);  // fixed: never moves
    // A press far from the fixed base still steers, at full length.
    Up(centre);
    Down(centre + glm::vec2(-400, 0));
    EXPECT_NEAR(js->Horizontal(), -1.0f, 1e-4f);
    // Deactivating mid-press releases the stick.
    js->gameObject()->SetActive(false);
    EXPECT_EQ(js->Direction(), glm::vec2(0.0f));
}
