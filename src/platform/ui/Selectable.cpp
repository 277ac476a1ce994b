/*
 * Tracks presses on a control and derives its state, tint and drawn scale from them. The pointer
 * handlers record a flag and two times and run the shared press hook; PressScale computes the
 * squeeze from those times and the given moment, so it needs no update per frame.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"

namespace gp {

std::function<void()> Selectable::onAnyPress;
GP_ON_SHUTDOWN({ Selectable::onAnyPress = nullptr; });

namespace {
constexpr double kDown = 0.06;     // seconds to the deepest squeeze
constexpr double kSpring = 0.32;   // seconds of the spring back
constexpr double kPeriod = 0.2;    // of the spring's wobble
constexpr double kDamping = 0.07;  // seconds for the wobble to fall to 1/e
}  // namespace

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableOf(gameObject()); }

SelectionState Selectable::state() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    return _pressed ? SelectionState::Pressed : SelectionState::Normal;
}

glm::vec4 Selectable::TintColor() const {
    switch (state()) {
    case SelectionState::Pressed: return colors.pressedColor;
    case SelectionState::Disabled: return colors.disabledColor;
    default: return colors.normalColor;
    }
}

float Selectable::PressScale(double now) const {
    if (!pressFeedback || !squeezeOnPress || _downAt < 0 || now < _downAt) return 1.0f;
    double depth = std::min(1.0, (now - _downAt) / kDown);
    if (_upAt < 0) return static_cast<float>(1.0 - kSqueezeDepth * depth);
    // Released: finish the squeeze a quick tap never showed, then spring.
    double t = now - std::max(_upAt, _downAt + kDown);
    // Released after 0.02 s, a tap still sinks until 0.06 s; t is negative until then.
    if (t < 0) return static_cast<float>(1.0 - kSqueezeDepth * depth);
    if (t >= kSpring) return 1.0f;
    // Starts at 1, level with the full squeeze, so there is no jump; at 0.1 s it is about -0.24, a
    // scale near 1.02.
    const double a = std::cos(2.0 * 3.14159265358979 * t / kPeriod) * std::exp(-t / kDamping);
    return static_cast<float>(1.0 - kSqueezeDepth * a);
}

void Selectable::OnPointerDown(PointerEventData&) {
    _pressed = IsInteractable();
    if (!_pressed || !pressFeedback) return;
    _downAt = Time::unscaledTime();
    // -1 marks the press as still held, so PressScale keeps the squeeze and the next release is
    // the one recorded.
    _upAt = -1;
    if (onAnyPress) onAnyPress();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
    if (_downAt >= 0 && _upAt < 0) _upAt = Time::unscaledTime();
}

}  // namespace gp
