/*
 * Wraps properties of engine objects as tweens by pairing a getter and a setter around a raw
 * pointer and handing them to the current TweenManager. Make covers tweens towards an end value,
 * MakePunch the punches, and DOShakePosition talks to the manager directly. Each route attaches a
 * target address and a life link. The lambdas own nothing, so the link is what ties a tween to its
 * object's lifetime, and the DOKill overloads work because they pass the same address that was set
 * as target.
 */
#include "platform/tween/Shortcuts.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace gp {

namespace {

// Logs under the shortcut's own name and returns null; callers then hand back an empty Tween, so
// chained settings still have a handle to work on.
TweenManager* Manager(const char* what) {
    if (!TweenManager::current) Log::Error(std::string(what) + ": no TweenManager is running");
    return TweenManager::current;
}

// A Transform is linked through the life token of its GameObject. One without a GameObject yields
// an empty weak pointer.
std::weak_ptr<void> LifeOf(const Transform& t) {
    return t.gameObject() ? t.gameObject()->LifeToken() : std::weak_ptr<void>();
}

// The value type follows from what the getter returns, so that choice decides what is
// interpolated: a float for one axis, a vector, or a quaternion for rotations. The setter and the
// end value must fit the same type.
template <class Getter, class Setter>
Tween Make(const char* what, const void* target, std::weak_ptr<void> life, Getter getter, Setter setter,
           const TweenValueOf<Getter>& endValue, float duration) {
    TweenManager* tm = Manager(what);
    if (!tm) return Tween();
    return tm->To(std::move(getter), std::move(setter), endValue, duration).SetTarget(target).SetLink(std::move(life));
}

// Takes the Transform itself because target and link are both derived from it, which limits this
// helper to Transform properties. There is no end value: `punch` is passed to the manager as the
// strength of the swing.
template <class Getter, class Setter>
Tween MakePunch(const char* what, const Transform& t, Getter getter, Setter setter,
                const TweenValueOf<Getter>& punch, float duration, int vibrato, float elasticity) {
    TweenManager* tm = Manager(what);
    if (!tm) return Tween();
    return tm->Punch(std::move(getter), std::move(setter), punch, duration, vibrato, elasticity)
        .SetTarget(&t)
        .SetLink(LifeOf(t));
}

// Unlike creating a tween, killing without a manager is no error: it reports 0 and logs nothing.
int Kill(const void* target, bool complete) {
    return TweenManager::current ? TweenManager::current->Kill(target, complete) : 0;
}

}  // namespace

// --- Transform ---------------------------------------------------------------

Tween DOMove(Transform& t, const glm::vec3& endValue, float duration) {
    // The lambdas outlive this call, so they capture a pointer to the live Transform; a captured
    // copy would be animated in its place. The other shortcuts follow the same pattern.
    Transform* p = &t;
    return Make("DOMove", p, LifeOf(t), [p] { return p->position(); },
                [p](const glm::vec3& v) { p->SetPosition(v); }, endValue, duration);
}

Tween DOLocalMove(Transform& t, const glm::vec3& endValue, float duration) {
    Transform* p = &t;
    return Make(
        "DOLocalMove", p, LifeOf(t), [p] { return p->localPosition(); },
        [p](const glm::vec3& v) { p->SetLocalPosition(v); }, endValue, duration);
}

Tween DOLocalMoveX(Transform& t, float endValue, float duration) {
    Transform* p = &t;
    return Make(
        "DOLocalMoveX", p, LifeOf(t), [p] { return p->localPosition().x; },
        [p](float v) {
            // y and z are read again at every step rather than remembered from the start. That
            // lets an X and a Y tween run on one Transform together, each leaving the other's
            // progress alone.
            p->SetLocalPosition({v, p->localPosition().y, p->localPosition().z});
        },
        endValue, duration);
}

Tween DOLocalMoveY(Transform& t, float endValue, float duration) {
    Transform* p = &t;
    return Make(
        "DOLocalMoveY", p, LifeOf(t), [p] { return p->localPosition().y; },
        [p](float v) {
            // Only y comes from the tween; x and z are whatever the Transform holds at that step.
            p->SetLocalPosition({p->localPosition().x, v, p->localPosition().z});
        },
        endValue, duration);
}

Tween DOScale(Transform& t, const glm::vec3& endValue, float duration) {
    Transform* p = &t;
    return Make(
        "DOScale", p, LifeOf(t), [p] { return p->localScale(); }, [p](const glm::vec3& v) { p->SetLocalScale(v); },
        endValue, duration);
}

// One factor for all three axes: 2 becomes (2, 2, 2). Target, link and log name come from the
// vector overload.
Tween DOScale(Transform& t, float endValue, float duration) { return DOScale(t, glm::vec3(endValue), duration); }

Tween DOLocalRotate(Transform& t, const glm::vec3& endEulerDegrees, float duration) {
    Transform* p = &t;
    // The degrees are converted to a quaternion once, here, and the getter returns one too, so the
    // tween runs between two rotations and never sees Euler angles.
    return Make(
        "DOLocalRotate", p, LifeOf(t), [p] { return p->localRotation(); },
        [p](const glm::quat& q) { p->SetLocalRotation(q); }, Transform::Euler(endEulerDegrees), duration);
}

Tween DORotate(Transform& t, const glm::vec3& endEulerDegrees, float duration) {
    Transform* p = &t;
    // Reads and writes the world rotation, where DOLocalRotate uses the one relative to the
    // parent. Running both on one Transform makes them overwrite each other.
    return Make("DORotate", p, LifeOf(t), [p] { return p->rotation(); },
                [p](const glm::quat& q) { p->SetRotation(q); }, Transform::Euler(endEulerDegrees), duration);
}

Tween DOPunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    return MakePunch(
        "DOPunchScale", t, [p] { return p->localScale(); }, [p](const glm::vec3& v) { p->SetLocalScale(v); }, punch,
        duration, vibrato, elasticity);
}

Tween DOPunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    Transform* p = &t;
    return MakePunch(
        "DOPunchPosition", t, [p] { return p->localPosition(); }, [p](const glm::vec3& v) { p->SetLocalPosition(v); },
        punch, duration, vibrato, elasticity);
}

Tween DOPunchRotation(Transform& t, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    // The punch drives an Euler offset from zero; the rotation it starts from is
    // read when the tween starts (the getter runs then) and the offset applied on top.
    Transform* p = &t;
    // Getter and setter are separate objects, so the starting rotation sits in shared storage that
    // both hold: what the first reads, the second uses. It is the identity until the getter has
    // run.
    auto start = std::make_shared<glm::quat>(1.0f, 0.0f, 0.0f, 0.0f);
    return MakePunch(
        "DOPunchRotation", t,
        [p, start] {
            *start = p->localRotation();
            // The swing is around a zero offset, and with a zero offset the setter writes exactly
            // the stored rotation. Because this getter also stores, calling it again in mid-punch
            // would make the current, tilted rotation the new base.
            return glm::vec3(0.0f);
        },
        [p, start](const glm::vec3& offset) { p->SetLocalRotation(*start * Transform::Euler(offset)); }, punch,
        duration, vibrato, elasticity);
}

Tween DOShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato) {
    // Neither helper wraps Shake, so the manager check, the target and the link are repeated here
    // and must stay in line with theirs.
    TweenManager* tm = Manager("DOShakePosition");
    if (!tm) return Tween();
    Transform* p = &t;
    return tm
        ->Shake([p] { return p->localPosition(); }, [p](const glm::vec3& v) { p->SetLocalPosition(v); }, strength,
                duration, vibrato)
        .SetTarget(p)
        .SetLink(LifeOf(t));
}

Tween DOShakePosition(Transform& t, float duration, float strength, int vibrato) {
    // The same strength on every axis, depth included: 0.5 becomes (0.5, 0.5, 0.5).
    return DOShakePosition(t, duration, glm::vec3(strength), vibrato);
}

// --- RectTransform -----------------------------------------------------------

Tween DOAnchorPos(RectTransform& rt, const glm::vec2& endValue, float duration) {
    RectTransform* p = &rt;
    // Target and link both come from the component itself, not from its GameObject as with
    // Transform tweens. DOKill on a plain Transform therefore looks for a different address.
    return Make("DOAnchorPos", p, rt.LifeToken(), [p] { return p->anchoredPosition; },
                [p](const glm::vec2& v) { p->anchoredPosition = v; }, endValue, duration);
}

Tween DOAnchorPosX(RectTransform& rt, float endValue, float duration) {
    RectTransform* p = &rt;
    // The setter assigns one member in place, so the other axis needs no re-reading and can have
    // its own tween at the same time.
    return Make("DOAnchorPosX", p, rt.LifeToken(), [p] { return p->anchoredPosition.x; },
                [p](float v) { p->anchoredPosition.x = v; }, endValue, duration);
}

Tween DOAnchorPosY(RectTransform& rt, float endValue, float duration) {
    RectTransform* p = &rt;
    return Make("DOAnchorPosY", p, rt.LifeToken(), [p] { return p->anchoredPosition.y; },
                [p](float v) { p->anchoredPosition.y = v; }, endValue, duration);
}

Tween DOSizeDelta(RectTransform& rt, const glm::vec2& endValue, float duration) {
    RectTransform* p = &rt;
    return Make("DOSizeDelta", p, rt.LifeToken(), [p] { return p->sizeDelta; },
                [p](const glm::vec2& v) { p->sizeDelta = v; }, endValue, duration);
}

Tween DOLocalMove(RectTransform& rt, const glm::vec2& endValue, float duration) {
    RectTransform* p = &rt;
    // Works through the position accessors, while DOAnchorPos writes the anchoredPosition field.
    // Both are ways to place the same element, so use one at a time.
    return Make("DOLocalMove", p, rt.LifeToken(), [p] { return p->localPosition(); },
                [p](const glm::vec2& v) { p->SetLocalPosition(v); }, endValue, duration);
}

// --- Colours, fills, values --------------------------------------------------

Tween DOColor(Graphic& g, const glm::vec4& endValue, float duration) {
    Graphic* p = &g;
    // Writes all four channels. A DOFade on the same object would compete for alpha, and whichever
    // runs later in a step decides it.
    return Make("DOColor", p, g.LifeToken(), [p] { return p->color; },
                [p](const glm::vec4& v) { p->color = v; }, endValue, duration);
}

Tween DOFade(Graphic& g, float endAlpha, float duration) {
    Graphic* p = &g;
    // Leaves red, green and blue alone, so the colour can be changed by other code during the
    // fade.
    return Make("DOFade", p, g.LifeToken(), [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, endAlpha,
                duration);
}

Tween DOFillAmount(Image& image, float endValue, float duration) {
    Image* p = &image;
    // The target is stored as an untyped address. DOKill has no Image overload, so killing this
    // tween through the Graphic one needs the Graphic part to have the same address as the Image.
    return Make("DOFillAmount", p, image.LifeToken(), [p] { return p->fillAmount(); },
                [p](float v) { p->SetFillAmount(v); }, endValue, duration);
}

Tween DOFade(CanvasGroup& group, float endAlpha, float duration) {
    CanvasGroup* p = &group;
    // Fades the group's own alpha and leaves the colours of individual graphics unchanged, so a
    // Graphic fade can run beside it.
    return Make("DOFade", p, group.LifeToken(), [p] { return p->alpha; }, [p](float a) { p->alpha = a; }, endAlpha,
                duration);
}

Tween DOColor(SpriteRenderer& sr, const glm::vec4& endValue, float duration) {
    SpriteRenderer* p = &sr;
    return Make("DOColor", p, sr.LifeToken(), [p] { return p->color; },
                [p](const glm::vec4& v) { p->color = v; }, endValue, duration);
}

Tween DOFade(SpriteRenderer& sr, float endAlpha, float duration) {
    SpriteRenderer* p = &sr;
    return Make("DOFade", p, sr.LifeToken(), [p] { return p->color.a; }, [p](float a) { p->color.a = a; }, endAlpha,
                duration);
}

Tween DOValue(Slider& slider, float endValue, float duration) {
    Slider* p = &slider;
    // Reads and writes through the slider's accessors, so whatever SetValue does happens at each
    // step of the tween and not just at its end.
    return Make("DOValue", p, slider.LifeToken(), [p] { return p->value(); }, [p](float v) { p->SetValue(v); },
                endValue, duration);
}

Tween DOFieldOfView(Camera& camera, float endValue, float duration) {
    Camera* p = &camera;
    return Make("DOFieldOfView", p, camera.LifeToken(), [p] { return p->fieldOfView; },
                [p](float v) { p->fieldOfView = v; }, endValue, duration);
}

// --- Kill --------------------------------------------------------------------

int DOKill(Transform& t, bool complete) { return Kill(&t, complete); }

int DOKill(RectTransform& rt, bool complete) {
    // An element's tweens are filed under two addresses, the component's and its Transform's. A
    // tween made here has a single target, so adding the two counts does not count it twice: two
    // position tweens and one scale tween give 3.
    int n = Kill(&rt, complete);
    return n + Kill(&rt.transform(), complete);
}

// These overloads exist to turn each type into the address its shortcuts set as target. A new
// component shortcut needs a matching overload that passes the same pointer.
int DOKill(Graphic& g, bool complete) { return Kill(&g, complete); }
int DOKill(CanvasGroup& group, bool complete) { return Kill(&group, complete); }
int DOKill(Slider& slider, bool complete) { return Kill(&slider, complete); }
int DOKill(Camera& camera, bool complete) { return Kill(&camera, complete); }
int DOKill(SpriteRenderer& sr, bool complete) { return Kill(&sr, complete); }

}  // namespace gp
