/*
 * Drives the hole camera's zoom and follow through a fixture that builds the rig and advances
 * frames. Zoom tests read the camera's local position on its pivot, while follow tests compare the
 * pivot's world position with the hole, so the two motions are judged apart. Timed zooms need
 * frames to land before a position is read; instant ones are checked straight away. The zoom
 * button's state also passes through the save and the analytics log, and both are checked with it.
 */
#include <gtest/gtest.h>

#include "hole/CameraController.h"
#include "hole/CameraFollow.h"
#include "hole/HoleFixture.h"

using namespace gp;
using gp::test::HoleFixture;

namespace {

// The camera sits at (0, 3, -4) on its pivot: the zoom direction is (0, 0.6, -0.8).
struct HoleCamera : HoleFixture {
    // The zoom settings are in place before the base SetUp, and cam can only be taken after it,
    // once the rig exists. The three magnitudes differ, so a wrong distance shows which one was
    // applied.
    void SetUp() override {
        settings.cameraOffset = {0, 3, -4};
        settings.zoomOutMag = 1;
        settings.boostedZoomOutMag = 2;
        settings.zoomOutButtonMag = 0.5f;
        HoleFixture::SetUp();
        cam = rig.cameraController;
    }
    glm::vec3 Local() const { return cam->transform().localPosition(); }
    // The offset is 5 long, so k = 5 doubles it to (0, 6, -8).
    static glm::vec3 Along(float k) { return glm::vec3(0, 3, -4) + glm::vec3(0, 0.6f, -0.8f) * k; }
    void ExpectAt(float k) const {
        glm::vec3 want = Along(k), got = Local();
        EXPECT_NEAR(got.y, want.y, 1e-4f);
        EXPECT_NEAR(got.z, want.z, 1e-4f);
        EXPECT_NEAR(got.x, 0, 1e-6f);
    }
    int EventCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : analytics->Events()) n += e.name == name;
        return n;
    }
    CameraController* cam = nullptr;
};

// The saved zoom is written in the hook rather than in the test body, because the controller
// applies it on start.
struct HoleCameraRestored : HoleCamera {
    void BeforeBuild() override { save->SetInt(CameraController::KEY_ZOOM, 1); }
};

}  // namespace

TEST_F(HoleCamera, StepsMoveAlongThePivotLine) {
    Frames();
    struct Step {
        bool flag, boosted;
        float distance;
    };
    // Each step starts where the last one landed: 1, then 3, then 10.5. The instant steps go on to
    // 12.5 and 13.5.
    float at = 0;
    for (Step s : {Step{false, false, 1}, Step{false, true, 2}, Step{true, false, 7.5f}}) {
        cam->ZoomOut(s.flag, s.boosted);
        Frames(30);
        at += s.distance;
        ExpectAt(at);
    }
    cam->InstantZoomOut(true);
    ExpectAt(at + 2);
    cam->InstantZoomOut(false);
    ExpectAt(at + 3);
}

TEST_F(HoleCamera, OverlappingStepsAimFromWhereTheCameraIs) {
    Frames();
    cam->ZoomOut(false, false);
    Frames(10, 0.025f);  // a quarter second into the first step
    // Half of the first unit is covered by now, so the new target is 0.5 + 1 = 1.5 and not 2.
    cam->ZoomOut(false, false);
    Frames(40);
    ExpectAt(1.5f);
}

TEST_F(HoleCamera, ButtonTogglesOnceWhileAnimatingAndIsRemembered) {
    Frames();
    cam->ZoomOutButton();
    Frames(5);
    cam->ZoomOutButton();  // ignored: still moving
    Frames(30);
    ExpectAt(0.5f);
    EXPECT_TRUE(cam->isZoomedOut);
    EXPECT_EQ(save->GetInt(CameraController::KEY_ZOOM), 1);
    EXPECT_EQ(EventCount("Menu:Level_1:Attempt_1:ZoomOut"), 1);

    // A started run changes the event prefix from Menu to Gameplay; the press itself takes the
    // half unit back.
    gm->run.started = true;
    cam->ZoomOutButton();
    Frames(30);
    ExpectAt(0);
    EXPECT_EQ(save->GetInt(CameraController::KEY_ZOOM), 0);
    EXPECT_EQ(EventCount("Gameplay:Level_1:Attempt_1:ZoomIn"), 1);
}

TEST_F(HoleCameraRestored, StoredZoomIsReappliedAtOnceOnStart) {
    Frames();
    ExpectAt(0.5f);
    EXPECT_TRUE(cam->isZoomedOut);
    EXPECT_FALSE(cam->isZooming);
    EXPECT_FALSE(cam->isInit);
    EXPECT_EQ(EventCount("Menu:Level_1:Attempt_1:ZoomOut"), 1);
    EXPECT_EQ(save->GetInt(CameraController::KEY_ZOOM), 1);
}

TEST(HoleCameraFollow, SmoothDampClosesInWithoutOvershoot) {
    glm::vec3 v(0), p(0);
    const glm::vec3 target(1, 0, -2);
    float lastDistance = glm::length(target - p);
    // Five seconds in all, many times the smooth time of 0.3, so the last distance must be close
    // to zero.
    for (int i = 0; i < 300; ++i) {
        p = CameraFollow::SmoothDamp(p, target, v, 0.3f, 1.0f / 60);
        float d = glm::length(target - p);
        ASSERT_LE(d, lastDistance + 1e-6f);
        EXPECT_GE(glm::dot(target - glm::vec3(0), target - p), -1e-6f);  // never past the target
        lastDistance = d;
    }
    EXPECT_LT(lastDistance, 1e-3f);
    // With no time passed the position must come back exactly equal, even with a velocity left
    // over.
    glm::vec3 still = CameraFollow::SmoothDamp(p, target, v, 0.3f, 0);
    EXPECT_EQ(still, p);
}

TEST_F(HoleCamera, FollowKeepsTheOffsetAndPausesWhileZoomingOut) {
    Frames();
    rig.mover->transform().SetPosition({1, 0, 1});
    Frames(200);
    EXPECT_NEAR(glm::length(rig.cameraPivot->transform.position() - pc->transform().position()), 0, 1e-3f);
    // The flag is static, so it belongs to no single follower; UpdateOffset clears it below.
    CameraFollow::isCameraZoomingOut = true;
    glm::vec3 held = rig.cameraPivot->transform.position();
    rig.mover->transform().SetPosition({0, 0, 0});
    Frames(20);
    EXPECT_EQ(rig.cameraPivot->transform.position(), held);
    rig.cameraFollow->UpdateOffset();
    EXPECT_FALSE(CameraFollow::isCameraZoomingOut);
}

TEST_F(HoleCamera, FollowAimsAheadOfAMovingHoleInsteadOfTrailingIt) {
    // Where the pivot sits relative to the hole, along the hole's path, after
    // two seconds at a steady 3 units a second; 0 is dead centre.
    auto lead = [&](float lookAhead) {
        rig.cameraFollow->lookAhead = lookAhead;
        rig.mover->transform().SetPosition({0, 0, 0});
        // Lets the pivot settle at the origin first, so the second call does not inherit the lead
        // of the first.
        Frames(120);
        for (int i = 0; i < 120; ++i) {
            rig.mover->transform().SetPosition(rig.mover->transform().position() + glm::vec3(0, 0, 3.0f / 60));
            Frames(1);
        }
        return rig.cameraPivot->transform.position().z - pc->transform().position().z;
    };
    Frames();
    const float lag = 3.0f * rig.cameraFollow->SmoothTime;
    EXPECT_LT(lead(0.0f), -0.5f * lag) << "a plain spring trails by about speed x smooth time";
    const float ahead = lead(1.2f);
    EXPECT_GT(ahead, 0.0f) << "the camera aims past the hole";
    EXPECT_LT(ahead, 0.4f * lag) << "but only a little";
}
