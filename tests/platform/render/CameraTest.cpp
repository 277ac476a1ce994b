/*
 * Checks the camera's mappings between world, screen and clip space, and which camera counts as
 * the main one. Screen points are in pixels with y going up from the bottom, and their z is the
 * depth along the view direction. The mapping tests place a camera, convert points and compare
 * them with values worked out by hand or with the way back. The main-camera test enables, disables
 * and destroys cameras in turn, so each of its checks depends on the steps before it.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

using namespace gp;

namespace {

// A fresh engine for each test keeps cameras from leaking into the next one. The screen is 1080 by
// 1920, so its centre is at (540, 960), the point many checks use.
struct CameraTest : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        engine = std::make_unique<Engine>();
        Screen::SetSize(1080, 1920);
    }
    void TearDown() override { engine.reset(); }
    // The tag is set before the component is added, so it is already in place when the camera
    // comes to life. The returned pointer is not owned by the test.
    Camera* MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        return go->AddComponent<Camera>();
    }
    std::unique_ptr<Engine> engine;
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST_F(CameraTest, LooksAlongItsPlusZWithPlusXToTheRight) {
    Camera* cam = MakeCamera("cam");
    cam->fieldOfView = 90;  // half-height at depth d is d
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {540, 960, 10}, 1e-3f);
    ExpectNear(cam->WorldToScreenPoint({0, 10, 10}), {540, 1920, 10}, 1e-2f);  // top edge
    // Half the width at depth 10 is 10 * 0.5625 = 5.625, so this point lies exactly on the left
    // edge and maps to x = 0.
    ExpectNear(cam->WorldToScreenPoint({-10 * 1080.0f / 1920.0f, 0, 10}), {0, 960, 10}, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f);  // behind

    // Turned to look down, as a top-down game camera: world +Z is screen up.
    cam->transform().SetLocalRotation(Transform::Euler({90, 0, 0}));
    // From a height of 20, looking straight down, the world origin is in the middle of the screen
    // at depth 20.
    cam->transform().SetLocalPosition({0, 20, 0});
    ExpectNear(cam->WorldToScreenPoint({0, 0, 0}), {540, 960, 20}, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 0, 5}).y, 960.0f);
    EXPECT_GT(cam->WorldToScreenPoint({5, 0, 0}).x, 540.0f);

    // The projection matrix agrees with the screen mapping and spans the clip planes.
    cam->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    cam->transform().SetLocalPosition({0, 0, 0});
    glm::mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    glm::vec4 nearPoint = vp * glm::vec4(0, 0, cam->nearClipPlane, 1);
    glm::vec4 farPoint = vp * glm::vec4(0, 0, cam->farClipPlane, 1);
    // After the divide by w, depth runs from -1 at the near plane to 1 at the far plane, the
    // OpenGL range.
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-4f);
    glm::vec4 top = vp * glm::vec4(0, 10, 10, 1);
    // The same top-edge point that gave y = 1920 above must reach 1 here, so drawing and picking
    // agree.
    EXPECT_NEAR(top.y / top.w, 1.0f, 1e-5f);
}

TEST_F(CameraTest, ScreenAndWorldPointsRoundTrip) {
    Camera* cam = MakeCamera("cam");
    cam->fieldOfView = 40;
    // The camera sits under a moved and turned parent, so the conversions have to use the whole
    // transform chain and not just the local values.
    GameObject* rig = GameObject::Create("rig");
    rig->transform.SetLocalPosition({3, 15, -8});
    rig->transform.SetLocalRotation(Transform::Euler({0, 30, 0}));
    cam->transform().SetParent(&rig->transform, false);
    cam->transform().SetLocalRotation(Transform::Euler({55, 0, 5}));
    cam->transform().SetLocalScale(glm::vec3(2));  // scale does not bend the view

    const glm::vec3 worlds[] = {{0, 0, 0}, {4, 1, 6}, {-10, 3, 2}, {3, 15, 40}};
    for (glm::vec3 w : worlds) {
        glm::vec3 s = cam->WorldToScreenPoint(w);
        ExpectNear(cam->ScreenToWorldPoint(s), w, 1e-3f);
    }
    // The bottom left corner close by, the top right corner far away, and a point in between.
    const glm::vec3 screens[] = {{0, 0, 1}, {1080, 1920, 50}, {200, 1500, 12.5f}};
    for (glm::vec3 s : screens) {
        glm::vec3 w = cam->ScreenToWorldPoint(s);
        ExpectNear(cam->WorldToScreenPoint(w), s, 1e-2f);
        // The ray through the screen point starts on the near plane and passes through it.
        Ray ray = cam->ScreenPointToRay({s.x, s.y});
        EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, cam->nearClipPlane, 1e-4f);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        glm::vec3 toPoint = glm::normalize(w - ray.origin);
        // Comparing directions by their dot product allows about a quarter of a degree: cos(0.26
        // degrees) is roughly 1 - 0.00001.
        EXPECT_GT(glm::dot(toPoint, ray.direction), 1.0f - 1e-5f);
    }
}

TEST_F(CameraTest, DegenerateSettingsStayFinite) {
    Camera* cam = MakeCamera("cam");
    // Each value breaks the plain formula in its own way: the tangent of half the angle is zero at
    // 0, grows without bound at 180 and is negative at -20. NaN fails every comparison, so a
    // simple range check can let it through.
    for (float fov : {0.0f, 180.0f, -20.0f, NAN}) {
        cam->fieldOfView = fov;
        // A near plane of zero and a far plane behind it would make the depth terms of the matrix
        // meaningless if used as they are.
        cam->nearClipPlane = 0;
        cam->farClipPlane = -1;
        // Depth is zero here, so the perspective divide needs a guard. Only finite results are
        // required, not particular ones.
        glm::vec3 s = cam->WorldToScreenPoint({1, 1, 0});  // on the camera plane
        glm::mat4 p = cam->projectionMatrix();
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << fov;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j])) << fov;
        EXPECT_TRUE(std::isfinite(cam->ScreenToWorldPoint({10, 10, 5}).x)) << fov;
    }
}

TEST_F(CameraTest, MainIsTheFirstTaggedCameraElseTheLatest) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* a = MakeCamera("a");
    Camera* b = MakeCamera("b");
    // With no tagged camera the latest one wins, while among tagged cameras the earliest does.
    EXPECT_EQ(Camera::main(), b);
    Camera* tagged1 = MakeCamera("tagged1", "MainCamera");
    Camera* tagged2 = MakeCamera("tagged2", "MainCamera");
    EXPECT_EQ(Camera::main(), tagged1);
    tagged1->SetEnabled(false);
    EXPECT_EQ(Camera::main(), tagged2);
    tagged1->SetEnabled(true);  // enabled again: now after tagged2
    EXPECT_EQ(Camera::main(), tagged2);
    // Switching off the object takes its camera out of the running just as disabling the component
    // does.
    tagged2->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), tagged1);
    GameObject::Destroy(tagged1->gameObject());
    // Main is checked only after a frame has run since the destroy request. With tagged1 gone and
    // tagged2 inactive, the choice falls back to the latest untagged camera.
    engine->Frame(1.0f / 60);
    EXPECT_EQ(Camera::main(), b);
    // This destroys just the component, not its object, and must remove the camera from the choice
    // as well.
    GameObject::Destroy(b);
    engine->Frame(1.0f / 60);
    EXPECT_EQ(Camera::main(), a);
}

TEST_F(CameraTest, MainIsClearedWhenTheGameEnds) {
    MakeCamera("cam", "MainCamera");
    // The cameras belong to the engine and die with it. The static lookup must not keep a pointer
    // to them, neither between engines nor once a new one exists.
    engine.reset();
    EXPECT_EQ(Camera::main(), nullptr);
    engine = std::make_unique<Engine>();
    EXPECT_EQ(Camera::main(), nullptr);
}
