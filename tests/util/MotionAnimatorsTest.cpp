// Button press feedback, the pointing arrow, sprite animation, the figure
// eight and trail resets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "util/ArrowAnimator.h"
#include "util/ButtonAnimator.h"
#include "util/InfinityPattern.h"
#include "util/MotionFixture.h"
#include "util/ResetTrail.h"
#include "util/SpriteAnimator.h"

using namespace gp;

namespace {

using MotionButton = test::MotionFixture;
using MotionArrow = test::MotionFixture;
using MotionSprite = test::MotionFixture;
using MotionTrail = test::MotionFixture;

// Degrees of the local rotation about z. The tests pass it through Signed, because a tilt of -5
// may come back as 355.
float ZAngle(const Transform& t) {
    return Transform::ToEuler(t.localRotation()).z;
}
// Degrees in -180..180.
float Signed(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }

}  // namespace

// The squeeze is relative to the scale the button already had: starting from 2, it bottoms out
// near 1.8, a tenth smaller, and must return to exactly 2.
TEST_F(MotionButton, ClickRunsTheActionsOnceAfterTheSqueeze) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    int buttonClicks = 0;
    Button* button = MakeButton("button", canvas, {0, 0}, &buttonClicks);
    button->transform().SetLocalScale(glm::vec3(2.0f));
    auto* anim = button->gameObject()->AddComponent<ButtonAnimator>();
    anim->RegisterWithButton();  // a second registration replaces the first
    int actions = 0;
    anim->OnClickEvents().Add([&] { ++actions; });
    EXPECT_FLOAT_EQ(anim->originalScale(), 2.0f);

    Tap(Px({0, 0}));
    EXPECT_EQ(buttonClicks, 1);
    float smallest = 2.0f;
    // The smallest scale is collected frame by frame because the button is back at full size by
    // the end of the loop, where a single reading would miss the squeeze.
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        smallest = std::min(smallest, button->transform().localScale().x);
    }
    EXPECT_EQ(actions, 1);
    EXPECT_NEAR(smallest, 1.8f, 0.02f);
    EXPECT_FLOAT_EQ(button->transform().localScale().x, 2.0f);
}

TEST_F(MotionButton, ActionsRunATenthOfASecondAfterThePress) {
    GameObject* go = GameObject::Create("button");
    auto* anim = go->AddComponent<ButtonAnimator>();  // no Button: pressed directly
    double ranAt = -1;
    anim->OnClickEvents().Add([&] { ranAt = Time::time(); });
    Frames(3);
    const double pressedAt = Time::time();
    anim->OnPress();
    for (int i = 0; i < 30 && ranAt < 0; ++i) engine->Frame(0.01f);
    // The actions can only run on a frame, so the tolerance is one 0.01 s frame plus a little for
    // rounding.
    EXPECT_NEAR(ranAt - pressedAt, 0.1, 0.0101);

    // A new press restarts the feedback; the interrupted press runs nothing.
    int actions = 0;
    // The earlier listener is still registered as well; it only overwrites ranAt, which is no
    // longer read.
    anim->OnClickEvents().Add([&] { ++actions; });
    anim->OnPress();
    // Half of the 0.1 s delay, so the second press arrives while the actions of the first are
    // still pending. A count of 2 would mean the first press was not cancelled.
    Run(0.05f, 0.01f);
    anim->OnPress();
    Run(0.3f, 0.01f);
    EXPECT_EQ(actions, 1);
}

TEST_F(MotionButton, LockedButtonOnlyShakesAndEndsUpright) {
    GameObject* go = GameObject::Create("button");
    auto* anim = go->AddComponent<ButtonAnimator>();
    anim->canBeClicked = false;
    int actions = 0;
    anim->OnClickEvents().Add([&] { ++actions; });
    // Presses far apart, mid-shake and back to back.
    const float gaps[] = {0.5f, 0.07f, 0.02f, 0.0f, 0.5f};
    // Each gap is the time left to the shake before the next press. 0.07 s gives 7 frames, and 0.0
    // gives none, so the press after it follows immediately.
    for (float gap : gaps) {
        anim->OnPress();
        // Checked before any frame runs: the press itself puts the button at -5 degrees, whatever
        // angle the previous shake had reached.
        EXPECT_NEAR(Signed(ZAngle(go->transform)), -5.0f, 1e-3f);
        float lo = 0, hi = 0;
        for (int i = 0; i < static_cast<int>(gap / 0.01f + 0.5f); ++i) {
            engine->Frame(0.01f);
            lo = std::min(lo, Signed(ZAngle(go->transform)));
            hi = std::max(hi, Signed(ZAngle(go->transform)));
        }
        // Restarting in mid-shake must not add the new tilt to the old one, so the angle has to
        // stay within 5 degrees either way across all the gaps.
        EXPECT_GE(lo, -5.0f - 1e-3f);
        EXPECT_LE(hi, 5.0f + 1e-3f);
    }
    Run(0.3f, 0.01f);
    EXPECT_EQ(actions, 0);
    // Compared exactly, not within a tolerance: a small leftover angle from each interrupted shake
    // would otherwise build up over many presses.
    EXPECT_EQ(go->transform.localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(go->transform.localScale(), glm::vec3(1.0f));
    // Three plays of 0.05 s: upright again 0.15 s after the press.
    anim->OnPress();
    // 14 frames end just before the 0.15 s mark and the next 2 go just past it, which pins the end
    // of the shake from both sides.
    Run(0.14f, 0.01f);
    EXPECT_NE(go->transform.localRotation(), glm::quat(1, 0, 0, 0));
    Run(0.02f, 0.01f);
    EXPECT_EQ(go->transform.localRotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(MotionButton, AnimatorDestroyedBeforeItsButtonStopsListening) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    int clicks = 0;
    Button* button = MakeButton("button", canvas, {0, 0}, &clicks);
    auto* anim = button->gameObject()->AddComponent<ButtonAnimator>();
    // One listener is the click counter given to MakeButton, the other comes from the animator.
    // Only the animator's may go when it is destroyed, so the counter must still react to the tap
    // below.
    EXPECT_EQ(button->onClick.Count(), 2u);
    GameObject::Destroy(anim);
    Frames(1);
    EXPECT_EQ(button->onClick.Count(), 1u);
    Tap(Px({0, 0}));
    Frames(10);
    EXPECT_EQ(clicks, 1);
}

// One cycle pulses the scale, slides the anchor out, holds it and slides it back. The samples
// cover 4 s, enough to see the second cycle begin.
TEST_F(MotionArrow, PulsesAndBobsInEndlessLoopsAndRestsWhenHidden) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* rt = UI::CreateElement("arrow", canvas);
    rt->anchoredPosition = {0, 100};
    ArrowAnimator* arrow = nullptr;
    {
        Engine::ConstructionScope scope;
        arrow = rt->gameObject()->AddComponent<ArrowAnimator>();
        arrow->animateX = true;
        arrow->originalX = 0;
        arrow->targetX = 50;
        arrow->originalY = 100;
        arrow->targetY = 200;
        arrow->normalScale = 1;
        arrow->longScale = 1.5f;
    }
    Transform& t = rt->transform();
    const float dt = 1.0f / 100;
    float maxScale = 0;
    // The vector packs three unrelated values: x is the scale, y the horizontal anchor and z the
    // vertical anchor. The checks below read at(t).z for the height of the arrow.
    std::vector<std::pair<float, glm::vec3>> samples;  // time since enable: scale, x, y
    for (int i = 1; i <= 400; ++i) {
        engine->Frame(dt);
        // Limited to the first 0.6 s so that the peak comes from the first pulse and not from a
        // later cycle.
        if (i <= 60) maxScale = std::max(maxScale, t.localScale().x);
        samples.push_back({i * dt, {t.localScale().x, rt->anchoredPosition.x, rt->anchoredPosition.y}});
    }
    // Sample i is stored at index i - 1, so 0.7 s reads index 69. Valid times run from one frame
    // to 4 s; zero would wrap the unsigned index.
    auto at = [&](float time) { return samples[static_cast<size_t>(time / dt + 0.5f) - 1].second; };
    EXPECT_NEAR(maxScale, 1.5f, 0.02f);
    // A slide at constant speed that reaches 200 at 0.3 s would be near 167 here, outside the
    // tolerance, so the check also depends on the easing.
    EXPECT_NEAR(at(0.2f).z, 180.0f, 5.0f);  // a frame's lag at most
    // Holds: scale after 0.5 s, the anchor between 0.3 and 0.8 s.
    EXPECT_FLOAT_EQ(at(0.7f).x, 1.0f);
    EXPECT_FLOAT_EQ(at(0.6f).y, 50.0f);
    EXPECT_FLOAT_EQ(at(0.6f).z, 200.0f);
    // Sliding back over a second, then starting again from the beginning.
    EXPECT_GT(at(1.3f).z, 100.0f);
    EXPECT_LT(at(1.3f).z, 200.0f);
    EXPECT_NEAR(at(1.79f).z, 100.0f, 3.0f);
    // The second cycle starts at about 1.82 s, so 2.43 s matches the hold checked at 0.6 s in the
    // first.
    EXPECT_FLOAT_EQ(at(2.43f).z, 200.0f);
    EXPECT_FLOAT_EQ(at(2.43f).y, 50.0f);
    EXPECT_GT(at(1.82f + 0.25f).x, 1.2f);

    // Disabling must put scale and anchor back and end the tweens on both targets, the
    // RectTransform and the Transform. The second of frames that follows would show a loop that
    // was still alive.
    arrow->SetEnabled(false);
    EXPECT_EQ(t.localScale(), glm::vec3(1.0f));
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(0, 100));
    EXPECT_FALSE(tweens->IsTweening(rt));
    EXPECT_FALSE(tweens->IsTweening(&t));
    Run(1.0f, dt);
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(0, 100));

    // Without animateX the horizontal anchor is left where it is.
    arrow->animateX = false;
    // 33 differs from both originalX and targetX, so either a slide or a reset of the horizontal
    // anchor would show. The vertical anchor is still restored to 100.
    rt->anchoredPosition.x = 33;
    arrow->SetEnabled(true);
    Run(0.5f, dt);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 33.0f);
    arrow->SetEnabled(false);
    EXPECT_EQ(rt->anchoredPosition, glm::vec2(33, 100));
}

namespace {

// Plain pointers to components of one game object. The rig does not delete them, and they must not
// be used once that object is destroyed.
struct SpriteRig {
    SpriteAnimator* anim = nullptr;
    Image* image = nullptr;
    SpriteRenderer* renderer = nullptr;
};

// Drives an Image and a SpriteRenderer from one animator so that tests can compare the two. The
// settings are made while the construction scope is open, and the first sprite is already showing
// when this returns.
SpriteRig MakeSpriteRig(std::vector<std::string> sprites, float speed, float delay) {
    SpriteRig rig;
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* rt = UI::CreateElement("anim", canvas);
    Engine::ConstructionScope scope;
    rig.image = rt->gameObject()->AddComponent<Image>();
    rig.renderer = rt->gameObject()->AddComponent<SpriteRenderer>();
    rig.anim = rt->gameObject()->AddComponent<SpriteAnimator>();
    rig.anim->SetTargetImage(rig.image);
    rig.anim->SetTargetRenderer(rig.renderer);
    rig.anim->SetSprites(std::move(sprites));
    rig.anim->SetSpeed(speed);
    rig.anim->SetDelay(delay);
    return rig;
}

}  // namespace

// 8 sprites a second give each one 0.125 s. The last appears at 0.375 s, keeps its own 0.125 s and
// then waits the 1 s delay, so the list starts over at 1.5 s.
TEST_F(MotionSprite, ShowsEachFrameThenHoldsTheLastForTheDelay) {
    SpriteRig rig = MakeSpriteRig({"a", "b", "c", "d"}, 8, 1);
    const float dt = 1.0f / 64;  // exact in binary: 0.125 s is 8 frames
    const double start = Time::time();
    std::vector<std::pair<double, std::string>> changes{{0.0, rig.image->sprite}};
    for (int i = 0; i < 64 * 2; ++i) {
        engine->Frame(dt);
        EXPECT_EQ(rig.renderer->sprite, rig.image->sprite);
        if (rig.image->sprite != changes.back().second) changes.push_back({Time::time() - start, rig.image->sprite});
    }
    const std::vector<std::pair<double, std::string>> expected = {
        {0.0, "a"}, {0.125, "b"}, {0.25, "c"}, {0.375, "d"}, {1.5, "a"}, {1.625, "b"}, {1.75, "c"}, {1.875, "d"}};
    // The times are compared as exact doubles. This works because the step is a power of two; a
    // step such as 0.01 would need a tolerance.
    EXPECT_EQ(changes, expected);

    // Disabled: stays where it is; enabled again: from the first sprite.
    rig.anim->SetEnabled(false);
    Run(1.0f, dt);
    EXPECT_EQ(rig.image->sprite, "d");
    rig.anim->SetEnabled(true);
    EXPECT_EQ(rig.image->sprite, "a");
}

TEST_F(MotionSprite, UnusableSpeedPausesOnTheCurrentSprite) {
    const float speeds[] = {0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float speed : speeds) {
        SCOPED_TRACE(speed);
        Log::ClearCaptured();
        SpriteRig rig = MakeSpriteRig({"a", "b"}, speed, 0);
        Run(2.0f, 1.0f / 60);
        EXPECT_EQ(rig.image->sprite, "a");
        int warnings = 0;
        for (const std::string& line : Log::Captured()) warnings += line.find("SpriteAnimator") != std::string::npos;
        // Exactly one warning in 2 s of frames: the bad speed is reported, but not again on each
        // frame.
        EXPECT_EQ(warnings, 1);
        rig.anim->SetSpeed(10);
        // At 10 sprites a second the change to "b" comes at 0.1 s and the next at 0.2 s, so 0.15 s
        // falls safely between them.
        Run(0.15f, 1.0f / 60);
        EXPECT_EQ(rig.image->sprite, "b");
        GameObject::Destroy(rig.anim->gameObject());
    }
}

TEST_F(MotionSprite, EmptyListShowsNothingUntilSpritesArrive) {
    SpriteRig rig = MakeSpriteRig({}, 8, 0);
    rig.image->sprite = "placeholder";
    Run(0.5f, 1.0f / 60);
    EXPECT_EQ(rig.image->sprite, "placeholder");
    rig.anim->SetSprites({"x", "y"});
    // Shorter than the 0.125 s a sprite lasts at this speed, so the new list must still be on its
    // first entry.
    Run(0.05f, 1.0f / 60);
    EXPECT_EQ(rig.image->sprite, "x");
    // Shrunk while it runs: never reads past the end.
    rig.anim->SetSprites({"z"});
    Run(0.5f, 1.0f / 60);
    EXPECT_EQ(rig.image->sprite, "z");
}

TEST_F(MotionTrail, FigureEightFollowsTheSceneClockAndClearsItsTrail) {
    GameObject* go = GameObject::Create("mover");
    go->transform.SetLocalPosition({1, 2, 3});
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.4f;
    InfinityPattern* pattern = nullptr;
    {
        Engine::ConstructionScope scope;
        pattern = go->AddComponent<InfinityPattern>();
        pattern->SetTrail(trail);
    }
    // The pattern switches the trail off as it starts by setting its time to -1, and must remember
    // the 0.4 to give back later.
    EXPECT_FLOAT_EQ(trail->time, -1.0f);
    Time::SetTimeScale(0.5f);  // the trail comes back after 0.1 s of real time
    for (int i = 0; i < 12; ++i) {
        engine->Frame(0.01f);
        const float t = static_cast<float>(Time::timeSinceLevelLoad());
        const glm::vec3 expected = glm::vec3(1, 2, 3) + glm::vec3(3 * std::sin(2.5f * t), -std::sin(5.0f * t), 0);
        EXPECT_LT(glm::length(go->transform.localPosition() - expected), 1e-5f);
        // After 8 frames 0.08 s of real time has passed, short of 0.1. All 12 frames make 0.12 s
        // real but only 0.06 s scaled, so a wait on the scaled clock would fail the check after
        // the loop.
        if (i < 8) {
            EXPECT_FLOAT_EQ(trail->time, -1.0f);
        }
    }
    EXPECT_FLOAT_EQ(trail->time, 0.4f);
    EXPECT_EQ(pattern->startPos(), glm::vec3(1, 2, 3));
    Time::SetTimeScale(1.0f);

    // Hidden while the trail is off: it gets its time back at once.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(trail->time, -1.0f);
    go->SetActive(false);
    EXPECT_FLOAT_EQ(trail->time, 0.4f);
    go->SetActive(true);
    // Longer than the 0.1 s wait, so this time the trail returns through the timer and not through
    // being hidden.
    Run(0.2f, 0.01f);
    EXPECT_FLOAT_EQ(trail->time, 0.4f);
}

TEST_F(MotionTrail, ResetTrailSwitchesTrailsOffForOneFrame) {
    GameObject* go = GameObject::Create("effect");
    auto* a = go->AddComponent<TrailRenderer>();
    auto* b = go->AddComponent<TrailRenderer>();
    a->time = 0.3f;
    b->time = 2.0f;
    ResetTrail* reset = nullptr;
    {
        Engine::ConstructionScope scope;
        reset = go->AddComponent<ResetTrail>();
        reset->SetTrails({a, b});
    }
    // The time is taken from the first trail before it is switched off; reading it afterwards
    // would store -1.
    EXPECT_FLOAT_EQ(reset->time, 0.3f);
    EXPECT_FLOAT_EQ(a->time, -1.0f);
    EXPECT_FLOAT_EQ(b->time, -1.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(a->time, 0.3f);
    EXPECT_FLOAT_EQ(b->time, 0.3f);  // every trail gets the first trail's time

    // Hiding and showing again switches the trails off a second time. The saved 0.3 must survive
    // that, since hiding within the same frame has to restore it without waiting for the next one.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(a->time, -1.0f);
    go->SetActive(false);  // hidden within the frame
    EXPECT_FLOAT_EQ(a->time, 0.3f);
    EXPECT_FLOAT_EQ(b->time, 0.3f);
}
