/*
 * Checks the DO functions, which start tweens on transforms, UI elements, images, sliders, sprites
 * and cameras, through a running engine and TweenManager. A shortcut registers its tween under the
 * object it changes, so the tests can ask the manager whether that target is still moving and kill
 * by target. The fixture builds one object of each needed kind, and the tests advance real engine
 * frames. They follow a tween from start to end value, then through punches and shakes, kills,
 * destroyed targets and a missing manager.
 */
#include "platform/tween/Shortcuts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "util/MotionFixture.h"

using namespace gp;

namespace {

struct Shortcuts : test::MotionFixture {
    void SetUp() override {
        // The base fixture must be set up first: the objects below, the frames and the manager all
        // depend on it.
        MotionFixture::SetUp();
        canvas = UI::CreateCanvas("Canvas");
        rt = UI::CreateElement("element", canvas);
        ui = rt->gameObject();
        image = ui->AddComponent<Image>();
        group = ui->AddComponent<CanvasGroup>();
        slider = ui->AddComponent<Slider>();
        // The range has to reach beyond the 7.5 that DOValue ends at.
        slider->SetMaxValue(10);
        sprite = ui->AddComponent<SpriteRenderer>();
        parent = GameObject::Create("parent");
        // The parent is both moved and turned, so world and local values of obj differ. A DOMove
        // or DORotate that wrote local values would miss the world values checked below.
        parent->transform.SetLocalPosition({10, 0, 0});
        parent->transform.SetLocalRotation(Transform::Euler({0, 90, 0}));
        obj = GameObject::Create("obj", &parent->transform);
        camera = GameObject::Create("camera")->AddComponent<Camera>();
    }

    RectTransform* canvas = nullptr;
    RectTransform* rt = nullptr;
    GameObject* ui = nullptr;
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
    Slider* slider = nullptr;
    SpriteRenderer* sprite = nullptr;
    GameObject* parent = nullptr;
    GameObject* obj = nullptr;
    Camera* camera = nullptr;
};

bool Near(glm::vec4 a, glm::vec4 b) { return glm::length(a - b) < 1e-4f; }
bool Near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-4f; }
bool Near(glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 1e-4f; }
// A quaternion and its negative describe the same rotation, hence the absolute value. Both must be
// of unit length. The limit lets through a difference of about half a degree, since 2 * acos(1 -
// 0.00001) is about 0.009 radians.
bool SameRotation(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

}  // namespace

// The cases run in order on shared objects, and some build on the one before. DOLocalMoveX expects
// {7, 5, 6} because DOLocalMove left 5 and 6 behind, which also proves that the other axes are
// untouched. Reordering or removing a case can therefore break later ones.
TEST_F(Shortcuts, EachReachesItsEndAndIsFoundByItsTarget) {
    Transform& t = obj->transform;
    // The start function delays creating the tween until its case runs; otherwise all of them
    // would run at once and fight over the same values. The target is an untyped pointer because
    // the manager finds tweens by address, whatever the type.
    struct Case {
        std::string name;
        std::function<Tween()> start;
        const void* target;
        std::function<bool()> atEnd;
    };
    const float d = 0.25f;
    std::vector<Case> cases = {
        {"DOMove",
         [&] {
             return DOMove(t, {1, 2, 3}, d);
         },
         &t,
         [&] {
             return Near(t.position(), {1, 2, 3});
         }},
        {"DOLocalMove",
         [&] {
             return DOLocalMove(t, {4, 5, 6}, d);
         },
         &t,
         [&] {
             return Near(t.localPosition(), {4, 5, 6});
         }},
        {"DOLocalMoveX", [&] { return DOLocalMoveX(t, 7, d); }, &t,
         [&] {
             return Near(t.localPosition(), {7, 5, 6});
         }},
        {"DOLocalMoveY", [&] { return DOLocalMoveY(t, 8, d); }, &t,
         [&] {
             return Near(t.localPosition(), {7, 8, 6});
         }},
        {"DOScale", [&] { return DOScale(t, glm::vec3(1, 2, 3), d); }, &t,
         [&] {
             return Near(t.localScale(), {1, 2, 3});
         }},
        {"DOScale uniform", [&] { return DOScale(t, 0.5f, d); }, &t,
         [&] { return Near(t.localScale(), glm::vec3(0.5f)); }},
        {"DOLocalRotate",
         [&] {
             return DOLocalRotate(t, {0, 0, 90}, d);
         },
         &t,
         [&] {
             return SameRotation(t.localRotation(), Transform::Euler({0, 0, 90}));
         }},
        {"DORotate",
         [&] {
             return DORotate(t, {30, 0, 0}, d);
         },
         &t,
         [&] {
             return SameRotation(t.rotation(), Transform::Euler({30, 0, 0}));
         }},
        {"DOAnchorPos",
         [&] {
             return DOAnchorPos(*rt, {10, 20}, d);
         },
         rt,
         [&] {
             return Near(rt->anchoredPosition, {10, 20});
         }},
        {"DOAnchorPosX", [&] { return DOAnchorPosX(*rt, -5, d); }, rt,
         [&] {
             return Near(rt->anchoredPosition, {-5, 20});
         }},
        {"DOAnchorPosY", [&] { return DOAnchorPosY(*rt, 40, d); }, rt,
         [&] {
             return Near(rt->anchoredPosition, {-5, 40});
         }},
        {"DOSizeDelta",
         [&] {
             return DOSizeDelta(*rt, {300, 50}, d);
         },
         rt,
         [&] {
             return Near(rt->sizeDelta, {300, 50});
         }},
        {"DOLocalMove rect",
         [&] {
             return DOLocalMove(*rt, {12, 34}, d);
         },
         rt,
         [&] {
             return Near(rt->localPosition(), {12, 34});
         }},
        {"DOColor",
         [&] {
             return DOColor(*image, {1, 0, 0, 0.5f}, d);
         },
         image,
         [&] {
             return Near(image->color, {1, 0, 0, 0.5f});
         }},
        {"DOFade image", [&] { return DOFade(*image, 0.2f, d); }, image,
         [&] {
             return Near(image->color, {1, 0, 0, 0.2f});
         }},
        {"DOFillAmount", [&] { return DOFillAmount(*image, 0.25f, d); }, image,
         [&] { return std::abs(image->fillAmount() - 0.25f) < 1e-5f; }},
        {"DOFade group", [&] { return DOFade(*group, 0.0f, d); }, group, [&] { return group->alpha == 0.0f; }},
        {"DOColor sprite",
         [&] {
             return DOColor(*sprite, {0, 1, 0, 1}, d);
         },
         sprite,
         [&] {
             return Near(sprite->color, {0, 1, 0, 1});
         }},
        {"DOFade sprite", [&] { return DOFade(*sprite, 0.5f, d); }, sprite,
         [&] {
             return Near(sprite->color, {0, 1, 0, 0.5f});
         }},
        {"DOValue", [&] { return DOValue(*slider, 7.5f, d); }, slider,
         [&] { return std::abs(slider->value() - 7.5f) < 1e-5f; }},
        {"DOFieldOfView", [&] { return DOFieldOfView(*camera, 35, d); }, camera,
         [&] { return std::abs(camera->fieldOfView - 35) < 1e-4f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tween tw = c.start();
        EXPECT_TRUE(tw.IsActive());
        EXPECT_TRUE(tweens->IsTweening(c.target));
        // A start value equal to the end value would fail the check below, so each case must move
        // its target somewhere new.
        Run(d / 2, 1.0f / 60);
        EXPECT_FALSE(c.atEnd()) << "already at the end half-way";
        // Together with the first half this runs for one and a half durations, so frame rounding
        // cannot leave the tween unfinished.
        Run(d, 1.0f / 60);
        EXPECT_TRUE(c.atEnd());
        // A finished tween must be gone from its target, or the next case on the same object would
        // find it still there.
        EXPECT_FALSE(tweens->IsTweening(c.target));
    }
}

TEST_F(Shortcuts, PunchesAndShakesSwingAndComeBack) {
    Transform& t = obj->transform;
    // Start values away from zero and one show that punches and shakes work relative to where the
    // object is and return there.
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalScale(glm::vec3(2));
    t.SetLocalRotation(Transform::Euler({0, 45, 0}));
    const glm::quat startRotation = t.localRotation();
    DOPunchScale(t, glm::vec3(0.5f), 0.5f);
    DOPunchRotation(t, {0, 0, 30}, 0.5f);
    DOShakePosition(t, 0.5f, 1.0f);
    bool scaleMoved = false, rotationMoved = false, positionMoved = false;
    // Forty frames of 1/60 s last about 0.67 s, longer than the 0.5 s of all three effects, so the
    // checks after the loop see them finished.
    for (int i = 0; i < 40; ++i) {
        engine->Frame(1.0f / 60);
        scaleMoved |= !Near(t.localScale(), glm::vec3(2));
        rotationMoved |= !SameRotation(t.localRotation(), startRotation);
        positionMoved |= !Near(t.localPosition(), {1, 2, 3});
        // The rotation punch turns about the object's own Z, on top of where it started.
        const glm::quat offset = glm::inverse(startRotation) * t.localRotation();
        // With the start rotation taken out, a turn about the object's own Z has no x or y part.
        // Applied about the parent's Z instead, it would show an x part, because the object starts
        // turned by 45 degrees about Y.
        EXPECT_NEAR(offset.x, 0.0f, 1e-5f);
        EXPECT_NEAR(offset.y, 0.0f, 1e-5f);
        // A strength of 1 allows up to 1 on each axis, so the largest possible distance is the
        // square root of 3, about 1.73.
        EXPECT_LE(glm::length(t.localPosition() - glm::vec3(1, 2, 3)), std::sqrt(3.0f) + 1e-4f);
    }
    EXPECT_TRUE(scaleMoved && rotationMoved && positionMoved);
    EXPECT_TRUE(Near(t.localScale(), glm::vec3(2)));
    EXPECT_TRUE(SameRotation(t.localRotation(), startRotation));
    EXPECT_TRUE(Near(t.localPosition(), {1, 2, 3}));

    DOPunchPosition(t, {0, 1, 0}, 0.5f, 1, 0.0f);
    // Eight frames of 1/64 s add up to exactly 0.125. The height is then about 2 + 0.75 = 2.75,
    // clearly above the 2.5 asked for.
    Run(0.125f, 1.0f / 64);  // a quarter of the single swing: full strength times 3/4
    EXPECT_GT(t.localPosition().y, 2.5f);
    Run(0.5f, 1.0f / 64);
    EXPECT_TRUE(Near(t.localPosition(), {1, 2, 3}));
}

TEST_F(Shortcuts, KillStopsTheTweensOfOneTargetOnly) {
    Transform& t = obj->transform;
    bool moveDone = false;
    DOMove(t, {5, 5, 5}, 0.2f).OnComplete([&] { moveDone = true; });
    DOScale(t, 3.0f, 0.2f);
    DOAnchorPos(*rt, {100, 0}, 0.2f);
    DOScale(ui->transform, 2.0f, 0.2f);
    DOFade(*image, 0.0f, 0.2f);
    Run(0.05f, 1.0f / 60);

    // The count covers the move and the scale. The other three tweens belong to other targets and
    // stay.
    EXPECT_EQ(DOKill(t), 2);
    const glm::vec3 stoppedAt = t.position();
    EXPECT_FALSE(tweens->IsTweening(&t));
    // A UI element's position lives in its RectTransform, its scale in its
    // Transform: killing the element stops both, its image keeps fading.
    EXPECT_EQ(DOKill(*rt), 2);
    EXPECT_FALSE(tweens->IsTweening(rt));
    EXPECT_FALSE(tweens->IsTweening(&ui->transform));
    EXPECT_TRUE(tweens->IsTweening(image));
    const glm::vec2 anchorStoppedAt = rt->anchoredPosition;

    Run(0.3f, 1.0f / 60);
    // Killing is not completing: the value stays where it stopped and OnComplete is not called.
    EXPECT_FALSE(moveDone);
    EXPECT_EQ(t.position(), stoppedAt);
    EXPECT_EQ(rt->anchoredPosition, anchorStoppedAt);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    // The fade ran to its end during the last Run, so nothing is left to kill and the count is 0.
    EXPECT_EQ(DOKill(*image), 0);
}

// The tweens cover a plain Transform, a component and the Transform of a UI element. When the
// target is destroyed they end without OnComplete or OnKill, unlike an explicit Kill, which does
// report through OnKill.
TEST_F(Shortcuts, TweenOfADestroyedObjectDiesQuietly) {
    bool completed = false, killed = false;
    DOLocalMove(obj->transform, {9, 9, 9}, 0.5f).OnComplete([&] { completed = true; });
    DOFade(*image, 0.0f, 0.5f).OnKill([&] { killed = true; });
    DOScale(ui->transform, 2.0f, 0.5f);
    Run(0.1f, 1.0f / 60);
    GameObject::Destroy(obj);
    GameObject::Destroy(ui);
    Run(1.0f, 1.0f / 60);  // ASan: nothing writes into the freed objects
    EXPECT_FALSE(completed);
    EXPECT_FALSE(killed);
    // The tweens are removed from the manager, not merely skipped.
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(Shortcuts, WithoutATweenManagerNothingStarts) {
    // With the manager gone a shortcut logs its own name and returns an inactive handle, and
    // DOKill finds nothing, so callers need no check of their own.
    tweens.reset();
    Tween tw = DOMove(obj->transform, {1, 1, 1}, 0.1f);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_TRUE(Log::Contains("DOMove: no TweenManager is running"));
    EXPECT_EQ(DOKill(obj->transform), 0);
    engine->tweenUpdate.clear();
}
