/*
 * Converts pointer positions into a direction of length 0 to 1 and moves the base and knob to
 * match. A press places the base if the mode lets it move, then press and drags both go through
 * Follow, which measures the finger against the base's current centre. Release clears the output
 * and is shared by pointer-up and disabling. Start records the laid-out position that SetMode
 * restores on a return to Fixed.
 */
#include "platform/input/Joystick.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace gp {

void Joystick::Start() {
    // The base and knob go where the finger is, in the screen's directions.
    if (RectTransform* h = handle.get()) h->followsLayoutDirection = false;
    if (RectTransform* bg = background.get()) {
        bg->followsLayoutDirection = false;
        _restPosition = bg->anchoredPosition;
        _restKnown = true;
        if (_type != JoystickType::Fixed) bg->gameObject()->SetActive(false);
    }
}

void Joystick::SetMode(JoystickType type) {
    if (type == _type) return;
    _type = type;
    RectTransform* bg = background.get();
    if (!bg) return;
    if (type == JoystickType::Fixed) {
        // Before Start has run, _restPosition is still zero and would move the base, hence the
        // check.
        if (_restKnown) bg->anchoredPosition = _restPosition;
        bg->gameObject()->SetActive(true);
    } else if (!_pressed) {
        // During a press the base stays visible; Release hides it later.
        bg->gameObject()->SetActive(false);
    }
}

bool Joystick::Base(glm::vec2& centre, float& radiusPx) const {
    RectTransform* bg = background.get();
    if (!bg) return false;
    Canvas* canvas = bg->rootCanvas();
    if (!canvas) return false;
    auto c = bg->GetWorldCorners();
    // Half the distance between two adjacent corners, turned from canvas units into pixels, so it
    // can be compared with pointer positions.
    radiusPx = glm::length(c[3] - c[0]) * 0.5f * canvas->scaleFactor();
    centre = bg->ScreenCenter();
    return radiusPx > 1e-3f && std::isfinite(radiusPx);
}

void Joystick::MoveBaseBy(glm::vec2 screenDelta) {
    if (RectTransform* bg = background.get()) bg->anchoredPosition += bg->ScreenDeltaToParent(screenDelta);
}

void Joystick::OnPointerDown(PointerEventData& data) {
    _pressed = true;
    if (_type != JoystickType::Fixed)
        if (RectTransform* bg = background.get()) {
            bg->gameObject()->SetActive(true);
            glm::vec2 centre;
            float radius;
            // The shift is relative to the base's present centre, so it works from wherever the
            // last press left it.
            if (Base(centre, radius)) MoveBaseBy(data.position - centre);
        }
    Follow(data.position);
}

void Joystick::OnDrag(PointerEventData& data) {
    // Release clears _pressed, so drags arriving after a disable are ignored until a new press.
    if (_pressed) Follow(data.position);
}

void Joystick::OnPointerUp(PointerEventData&) { Release(); }

void Joystick::Release() {
    _pressed = false;
    _input = {0.0f, 0.0f};
    if (RectTransform* h = handle.get()) h->anchoredPosition = {0.0f, 0.0f};
    if (_type != JoystickType::Fixed)
        if (RectTransform* bg = background.get()) bg->gameObject()->SetActive(false);
}

void Joystick::Follow(glm::vec2 screenPos) {
    glm::vec2 centre;
    float radius;
    if (!Base(centre, radius)) {
        _input = {0.0f, 0.0f};
        return;
    }
    glm::vec2 in = (screenPos - centre) / radius;
    // Dropping the unused axis before measuring the length also stops a Dynamic base from drifting
    // along it.
    if (axisOptions == AxisOptions::Horizontal) in.y = 0;
    if (axisOptions == AxisOptions::Vertical) in.x = 0;
    float length = glm::length(in);
    if (_type == JoystickType::Dynamic && length > moveThreshold && length > 0) {
        // With radius 100, threshold 1 and the finger 150 pixels right, the base moves 50 pixels
        // and the input falls from 1.5 to 1.
        glm::vec2 shift = in / length * (length - moveThreshold) * radius;
        MoveBaseBy(shift);
        in -= shift / radius;
        length = glm::length(in);
    }
    // Lengths above the dead zone are not rescaled, so the output jumps from zero to just over
    // deadZone.
    if (!std::isfinite(length) || length <= deadZone) in = {0.0f, 0.0f};
    else if (length > 1.0f) in /= length;
    _input = in;
    if (RectTransform* h = handle.get()) {
        // The knob moves in the base's own frame, where the radius is half its width.
        float localRadius = background->size().x * 0.5f;
        h->anchoredPosition = in * localRadius * handleRange;
    }
}

}  // namespace gp
