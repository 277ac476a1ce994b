/*
 * Checks how a push on the joystick moves the hole, which happens in two stages: the deflection
 * drives the mover in the physics step, and the hole itself then glides onto the mover. The same
 * run feeds three timers, split by whether play has started and whether the hole is moving. The
 * tests queue pointer input, run whole frames and compare positions or timers across them, so the
 * frame counts are part of the expected values.
 */
#include <gtest/gtest.h>

#include "hole/HoleFixture.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {

struct HoleMovement : HoleFixture {
    // A full-screen joystick whose base has a radius of 100 px at the centre.
    Joystick* MakeJoystick() {
        // The joystick gets its background and handle, and the hole gets the joystick, before the
        // scope closes; keep new wiring inside it.
        Engine::ConstructionScope scope;
        RectTransform* canvas = UI::CreateCanvas("Canvas");
        RectTransform* area = UI::CreateElement("joystickArea", canvas);
        area->StretchToParent();
        area->gameObject()->AddComponent<Image>()->color.a = 0;
        RectTransform* bg = UI::CreateElement("background", area, {200, 200});
        bg->gameObject()->AddComponent<Image>();
        RectTransform* knob = UI::CreateElement("handle", bg, {80, 80});
        knob->gameObject()->AddComponent<Image>();
        auto* js = area->gameObject()->AddComponent<Joystick>();
        js->background = bg;
        js->handle = knob;
        pc->floatingJoystick = js;
        return js;
    }
    glm::vec3 Mover() const { return rig.mover->transform().position(); }
    static constexpr glm::vec2 kCentre{540, 960};
};

}  // namespace

TEST_F(HoleMovement, JoystickDrivesTheMoverAndReleaseStopsItInTheSameStep) {
    Joystick* js = MakeJoystick();
    StartPlaying();
    // Travel in one step at full deflection. A pointer offset of (30, 40) on a 100 px radius gives
    // (0.3, 0.4), so the mover covers those fractions of it, with pointer y turned into world z.
    const float step = pc->speed * pc->speedMultiplier * kStep;
    input->QueuePointerDown(kCentre.x, kCentre.y);
    Frames();
    input->QueuePointerMove(kCentre.x + 30, kCentre.y + 40);  // (0.3, 0.4)
    Frames();
    ASSERT_NEAR(js->Horizontal(), 0.3f, 1e-4f);
    glm::vec3 before = Mover();
    Frames();
    glm::vec3 moved = Mover() - before;
    EXPECT_NEAR(moved.x, 0.3f * step, 1e-5f);
    EXPECT_NEAR(moved.z, 0.4f * step, 1e-5f);
    EXPECT_NEAR(moved.y, 0, 1e-6f);
    EXPECT_TRUE(pc->isInteracting);
    const float movingTime = pc->timeSpentMoving;
    EXPECT_GT(movingTime, 0);

    input->QueuePointerUp(kCentre.x + 30, kCentre.y + 40);
    before = Mover();
    Frames();
    EXPECT_EQ(Mover(), before);
    EXPECT_EQ(rig.mover->velocity(), glm::vec3(0));
    EXPECT_FALSE(pc->isInteracting);
    Frames(10);
    EXPECT_EQ(Mover(), before);
    EXPECT_FLOAT_EQ(pc->timeSpentMoving, movingTime);
    // The frames spent in RunStartSequence add nothing here, because run.started was still false
    // during them.
    EXPECT_NEAR(pc->timeSpentIdle, 12 * kStep, 1e-5f);  // the press frame (no deflection yet) and since the release
}

TEST_F(HoleMovement, TimersSplitNotStartedIdleAndMoving) {
    MakeJoystick();
    Frames();  // the hole's first physics step comes with the next frame
    const float first = pc->timeSpentNotStarted;
    Frames(10);
    EXPECT_NEAR(pc->timeSpentNotStarted - first, 10 * kStep, 1e-5f);
    EXPECT_EQ(pc->timeSpentIdle, 0);
    gm->run.started = true;
    Frames(25);
    EXPECT_NEAR(pc->timeSpentIdle, 25 * kStep, 1e-4f);
    EXPECT_EQ(pc->timeSpentMoving, 0);
    gm->run.gameOver = true;
    Frames(5);
    // Five more frames after gameOver leave the idle time at 25 steps, 0.5 s.
    EXPECT_NEAR(pc->timeSpentIdle, 25 * kStep, 1e-4f);
    pc->ResetMovingTimers();
    EXPECT_EQ(pc->timeSpentNotStarted + pc->timeSpentIdle + pc->timeSpentMoving, 0);
}

TEST_F(HoleMovement, HoleGlidesOntoTheMover) {
    Frames();
    rig.mover->transform().SetPosition({0.3f, 0, 0.1f});
    pc->speed = 0.2f;  // t = 0.2 per 0.02 s frame
    Frames();
    // One frame closes a fifth of the 0.3 gap: 0.3 x 0.2 = 0.06.
    EXPECT_NEAR(pc->transform().position().x, 0.06f, 1e-5f);
    // A frame longer than 1 / (50 x speed) lands exactly on it.
    Frames(1, 0.2f);
    EXPECT_EQ(pc->transform().position(), rig.mover->transform().position());
}

TEST_F(HoleMovement, ZeroSpeedNeverGlidesAndGameOverFreezesTheHole) {
    Frames();
    rig.mover->transform().SetPosition({0.3f, 0, 0});
    pc->speed = 0;
    Frames(1, 0.3f);
    EXPECT_EQ(pc->transform().position(), glm::vec3(0));
    // At speed 1 a 0.3 s frame would give t = 15, far more than needed to land on the mover, so
    // only gameOver can be holding the hole.
    pc->speed = 1;
    gm->run.gameOver = true;
    Frames(1, 0.3f);
    EXPECT_EQ(pc->transform().position(), glm::vec3(0));
}

TEST_F(HoleMovement, WallsKeepTheMoverInThePlayArea) {
    TearDown();
    settings.playAreaHalfExtents = {1, 1};
    settings.position = {0.8f, 0, 0};
    // A slower hole than the level's: pushed at the level's speed, the mover
    // ends about 0.02 past the wall's face.
    settings.speed = 0.6f;
    // BuildHole reads the settings during SetUp, so the scene is torn down first and rebuilt with
    // the changed values; settings is a plain member that TearDown leaves alone.
    SetUp();
    StartPlaying();
    MakeJoystick();
    Frames();
    input->QueuePointerDown(kCentre.x, kCentre.y);
    Frames();
    input->QueuePointerMove(kCentre.x + 100, kCentre.y);
    Frames(100);  // two units of travel asked for
    EXPECT_LT(Mover().x, 1.0f);
    EXPECT_GT(Mover().x, 0.85f);
    EXPECT_NEAR(Mover().y, 0, 1e-4f);
}
