// Icons and coins flying to the UI, and the shop's swipe detector.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "util/MotionFixture.h"
#include "util/Move2DObjectToUI.h"
#include "util/Move3DObjectToUI.h"
#include "util/SwipeDetector.h"

using namespace gp;

namespace {

using MotionFly2D = test::MotionFixture;
using MotionSwipe = test::MotionFixture;

// Adds a tagged main camera, raised and tilted 50 degrees about x, to the motion fixture. The base
// SetUp has to run first because it prepares the engine and tweens that the objects rely on.
struct MotionFly3D : test::MotionFixture {
    void SetUp() override {
        MotionFixture::SetUp();
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->tag = "MainCamera";
        camGo->transform.SetLocalPosition({0, 30, -20});
        camGo->transform.SetLocalRotation(Transform::Euler({50, 0, 0}));
        cam = camGo->AddComponent<Camera>();
        // The world point 50 units in front of the camera at the target's screen position. The
        // flight tests place coins relative to it and measure the landing against it, so the 50
        // has to agree with the depth the coin flies to.
        goal = cam->ScreenToWorldPoint({target.x, target.y, 50});
    }
    Move3DObjectToUI* MakeCoin(glm::vec3 at) {
        GameObject* go = GameObject::Create("coin");
        go->transform.SetLocalPosition(at);
        return go->AddComponent<Move3DObjectToUI>();
    }
    Camera* cam = nullptr;
    glm::vec3 target{900, 1800, 0};  // a counter near the top right
    glm::vec3 goal{0.0f};
};

}  // namespace

TEST_F(MotionFly2D, BurstsThenLandsOnTheTargetAndCallsBack) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* rt = UI::CreateElement("coin", canvas, {60, 60});
    rt->anchoredPosition = {100, -300};
    rt->transform().SetLocalScale(glm::vec3(3));
    rt->gameObject()->SetActive(false);
    auto* fly = rt->gameObject()->AddComponent<Move2DObjectToUI>();
    int calls = 0;
    // The object is inactive and three times its size at this point. The call must activate it,
    // reset its scale to 1 and give it a rotation, all before the first frame.
    fly->SetTarget({400, 800, 0}, true, [&] { ++calls; }, true);

    EXPECT_TRUE(rt->gameObject()->activeSelf());
    EXPECT_EQ(rt->transform().localScale(), glm::vec3(1));
    const float z = Transform::ToEuler(rt->transform().localRotation()).z;
    EXPECT_GE(z, -1e-3f);
    EXPECT_LT(z, 359.0f + 1e-3f);
    EXPECT_NEAR(z, std::round(z), 1e-3f);  // a whole number of degrees

    // Burst and flight each take 0.3 to 0.6 s.
    const double start = Time::time();
    while (calls == 0 && Time::time() - start < 2.0) Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_GE(Time::time() - start, 0.6 - 1e-6);
    // Two legs of at most 0.6 s make 1.2 s, plus one 1/60 s frame because the landing is noticed
    // only when a frame runs.
    EXPECT_LE(Time::time() - start, 1.2 + 1.0 / 60 + 1e-6);
    EXPECT_LT(glm::length(rt->localPosition() - glm::vec2(400, 800)), 1e-3f);
    Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(MotionFly2D, SetSpeedFixesTheFlightTimeWithoutACanvasToo) {
    GameObject* go = GameObject::Create("key");  // a plain object: moves its local position
    go->transform.SetLocalPosition({0, 0, 5});
    auto* fly = go->AddComponent<Move2DObjectToUI>();
    // The value acts as a duration in seconds, not a rate: the coin is half-way after 0.25 s and
    // lands at 0.5 s whatever the distance.
    fly->SetSpeed(0.5f);
    double landedAt = -1;
    const double start = Time::time();
    fly->SetTarget({10, -20, 5}, false, [&] { landedAt = Time::time() - start; });
    Run(0.25f, 0.01f);
    // The path is about 22.4 units long, so a 0.01 s frame covers about 0.45. The tolerance is
    // therefore tighter than a single frame of movement.
    EXPECT_LT(glm::length(go->transform.localPosition() - glm::vec3(5, -10, 5)), 0.4f);  // linear: half-way
    Run(0.4f, 0.01f);
    EXPECT_NEAR(landedAt, 0.5, 0.0201);
    EXPECT_EQ(go->transform.localPosition(), glm::vec3(10, -20, 5));
}

// SetTarget only starts the movement, even for a coin 0.3 units from the goal. The callback waits
// for the next frame, so a caller can finish its own setup first.
TEST_F(MotionFly3D, WithinHalfAUnitCallsBackOnTheFirstMovingFrame) {
    Move3DObjectToUI* coin = MakeCoin(goal + glm::vec3(0.3f, 0, 0));
    int calls = 0;
    coin->SetTarget(target, false, [&] { ++calls; });
    EXPECT_TRUE(coin->isMoving());
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(coin->isMoving());
    Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(MotionFly3D, FliesStraightAtItsSpeedWithoutOvershooting) {
    // 10 units short of the goal along z. At 1 unit a frame, 9 frames leave exactly 1 unit to go.
    const glm::vec3 from = goal - glm::vec3(0, 0, 10);
    Move3DObjectToUI* coin = MakeCoin(from);
    int calls = 0;
    coin->SetTarget(target, false, [&] { ++calls; });
    for (int i = 0; i < 9; ++i) engine->Frame(0.02f);  // 50 units/s: 1 unit a frame
    EXPECT_EQ(calls, 0);
    EXPECT_NEAR(glm::length(coin->transform().position() - goal), 1.0f, 1e-3f);
    engine->Frame(0.02f);
    // The second frame allows for rounding that leaves the coin just short of the goal after the
    // tenth step.
    engine->Frame(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(glm::length(coin->transform().position() - goal), 1e-3f);
}

TEST_F(MotionFly3D, BurstHopsOnUnscaledTimeThenFlies) {
    const glm::vec3 from{2, 0, 4};
    Move3DObjectToUI* coin = MakeCoin(from);
    coin->gameObject()->SetActive(false);
    int calls = 0;
    // With game time stopped, only code on unscaled time can move the coin, which separates the
    // hop from the flight that follows.
    Time::SetTimeScale(0);  // an advert is open: the hop still plays
    coin->SetTarget(target, true, [&] { ++calls; });
    EXPECT_TRUE(coin->gameObject()->activeSelf());
    EXPECT_FALSE(coin->isMoving());
    Run(0.6f, 0.01f);
    EXPECT_TRUE(coin->isMoving());
    const glm::vec3 hop = coin->transform().position();
    // The hop goes exactly 3 units back along z, while x and y may each vary by up to 5.
    EXPECT_FLOAT_EQ(hop.z, from.z - 3);
    EXPECT_LE(std::abs(hop.x - from.x), 5.0f);
    EXPECT_LE(std::abs(hop.y - from.y), 5.0f);
    // The coin is already in its moving state but must stay put while game time stands still. Once
    // the scale is 1 again, the same flight finishes without another SetTarget.
    Run(0.5f, 0.01f);
    EXPECT_EQ(coin->transform().position(), hop);  // the flight itself runs on game time
    Time::SetTimeScale(1);
    Run(3.0f, 0.01f);
    EXPECT_EQ(calls, 1);
}

TEST_F(MotionFly3D, WaitsForACameraInsteadOfCrashing) {
    GameObject::Destroy(cam->gameObject());
    // The frame lets the destruction take effect before the coin looks for a camera.
    Frames(1);
    Move3DObjectToUI* coin = MakeCoin({0, 0, 0});
    int calls = 0;
    coin->SetTarget(target, false, [&] { ++calls; });
    Frames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Log::Contains("no main camera"));
    // The new camera is given no tag here, yet the waiting flight must pick it up by itself and
    // complete with a single callback.
    GameObject::Create("cam")->AddComponent<Camera>();
    Run(3.0f, 1.0f / 60);
    EXPECT_EQ(calls, 1);
}

TEST_F(MotionSwipe, DirectionComesFromWhereTheDragStarted) {
    RectTransform* canvas = UI::CreateCanvas("Canvas");
    RectTransform* area = Box("swipeArea", canvas, {0, 0}, {1000, 1000});
    auto* swipe = area->gameObject()->AddComponent<SwipeDetector>();
    int lefts = 0, rights = 0;
    swipe->onSwipeLeft.Add([&] { ++lefts; });
    swipe->onSwipeRight.Add([&] { ++rights; });

    struct Case {
        std::string name;
        std::vector<glm::vec2> path;  // press, moves, release at the last point
        // False means that a right swipe is expected, not that nothing happens. "vertical only"
        // ends at the x where it began and still counts as right.
        bool left;
    };
    const glm::vec2 c = Px({0, 0});
    // Only the press and release points decide. "out and back" travels 200 to the left but ends 30
    // to the right of the press, so it is a right swipe.
    const std::vector<Case> cases = {
        {"left", {c, c + glm::vec2(-20, 0), c + glm::vec2(-150, 5)}, true},
        {"right", {c, c + glm::vec2(20, 0), c + glm::vec2(150, -5)}, false},
        {"vertical only", {c, c + glm::vec2(0, 40), c + glm::vec2(0, 200)}, false},
        // The first move lands far away: the drag begins there, the gesture at the press.
        {"jump", {c, c + glm::vec2(-300, 0)}, true},
        {"out and back", {c, c + glm::vec2(-200, 0), c + glm::vec2(30, 0)}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Log::ClearCaptured();
        // The counters run on through all the cases, so each case compares against the values it
        // started with.
        const int leftsBefore = lefts, rightsBefore = rights;
        input->QueuePointerDown(k.path.front().x, k.path.front().y);
        // Each queued event gets its own frame, so press, moves and release are handled as
        // separate steps of one drag.
        Frames(1);
        for (size_t i = 1; i < k.path.size(); ++i) {
            input->QueuePointerMove(k.path[i].x, k.path[i].y);
            Frames(1);
        }
        EXPECT_TRUE(swipe->dragStarted);
        input->QueuePointerUp(k.path.back().x, k.path.back().y);
        Frames(1);
        EXPECT_FALSE(swipe->dragStarted);
        EXPECT_EQ(lefts - leftsBefore, k.left ? 1 : 0);
        EXPECT_EQ(rights - rightsBefore, k.left ? 0 : 1);
        EXPECT_TRUE(Log::Contains(k.left ? "Swiped left" : "Swiped right"));
    }

    // An end with no drag started does nothing.
    PointerEventData data;
    swipe->EndDrag(data);
    // Each case produced exactly one swipe, so the total equals the number of cases only if the
    // extra EndDrag added none.
    EXPECT_EQ(lefts + rights, static_cast<int>(cases.size()));
}
