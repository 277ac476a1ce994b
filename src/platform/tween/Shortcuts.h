#pragma once
// The usual tweens of engine objects, ready-made. Each one is linked to its
// object's life (it dies silently once the object is freed) and carries a
// target for TweenManager::Kill / IsTweening:
//   - Transform tweens: the Transform's address (&go->transform);
//   - every component tween (RectTransform, Graphic/Image, CanvasGroup,
//     Slider, Camera, SpriteRenderer): the component's own address.
// So "stop the animations of X" is DOKill(X); for a UI element, whose scale and
// rotation live in its Transform but whose position lives in its
// RectTransform, DOKill(rectTransform) stops both.
// Without a running TweenManager each one logs an error and returns an
// inactive handle. Durations are seconds of scaled time unless SetUpdate(true).
#include <glm/glm.hpp>

#include "platform/tween/Tween.h"

namespace gp {

class Transform;
class RectTransform;
class Graphic;
class Image;
class CanvasGroup;
class Slider;
class Camera;
class SpriteRenderer;

// Transform. Rotations take Euler degrees and turn the shortest way (a
// quaternion slerp), so a full turn in one tween does not move.
Tween DOMove(Transform& t, const glm::vec3& endValue, float duration);
Tween DOLocalMove(Transform& t, const glm::vec3& endValue, float duration);
Tween DOLocalMoveX(Transform& t, float endValue, float duration);
Tween DOLocalMoveY(Transform& t, float endValue, float duration);
Tween DOScale(Transform& t, const glm::vec3& endValue, float duration);
Tween DOScale(Transform& t, float endValue, float duration);
Tween DOLocalRotate(Transform& t, const glm::vec3& endEulerDegrees, float duration);
Tween DORotate(Transform& t, const glm::vec3& endEulerDegrees, float duration);
// Punches and shakes work on local values and end where they started.
Tween DOPunchScale(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOPunchPosition(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
// `punch` in Euler degrees, applied on top of the starting rotation.
Tween DOPunchRotation(Transform& t, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
Tween DOShakePosition(Transform& t, float duration, const glm::vec3& strength, int vibrato = 10);
Tween DOShakePosition(Transform& t, float duration, float strength = 1.0f, int vibrato = 10);

// RectTransform, in canvas units.
Tween DOAnchorPos(RectTransform& rt, const glm::vec2& endValue, float duration);
Tween DOAnchorPosX(RectTransform& rt, float endValue, float duration);
Tween DOAnchorPosY(RectTransform& rt, float endValue, float duration);
Tween DOSizeDelta(RectTransform& rt, const glm::vec2& endValue, float duration);
// The pivot's position in the parent's frame (RectTransform::localPosition).
Tween DOLocalMove(RectTransform& rt, const glm::vec2& endValue, float duration);

// Colours are RGBA in 0..1; fades change alpha only.
Tween DOColor(Graphic& g, const glm::vec4& endValue, float duration);
Tween DOFade(Graphic& g, float endAlpha, float duration);
Tween DOFillAmount(Image& image, float endValue, float duration);
Tween DOFade(CanvasGroup& group, float endAlpha, float duration);
Tween DOColor(SpriteRenderer& sr, const glm::vec4& endValue, float duration);
Tween DOFade(SpriteRenderer& sr, float endAlpha, float duration);
// Goes through SetValue, so listeners hear every step.
Tween DOValue(Slider& slider, float endValue, float duration);
Tween DOFieldOfView(Camera& camera, float endValue, float duration);

// Kill every tween and sequence of the target; returns how many. With
// `complete`, standalone ones jump to their end first.
int DOKill(Transform& t, bool complete = false);
// The element's RectTransform tweens and those of its Transform.
int DOKill(RectTransform& rt, bool complete = false);
int DOKill(Graphic& g, bool complete = false);
int DOKill(CanvasGroup& group, bool complete = false);
int DOKill(Slider& slider, bool complete = false);
int DOKill(Camera& camera, bool complete = false);
int DOKill(SpriteRenderer& sr, bool complete = false);

}  // namespace gp
