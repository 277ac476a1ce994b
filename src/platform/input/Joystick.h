#pragma once
// On-screen joystick driven by UI pointer events, so a window, a script and
// the bot all steer it the same way. It sits on a touch area (an element with
// a raycast-target graphic); `background` is the base, `handle` the knob
// inside it. Outputs have a total length of at most 1.
//   Fixed:    the base stays where it was laid out.
//   Floating: the base appears where the finger lands and hides on release.
//   Dynamic:  as Floating, and the base follows a finger dragged more than
//             moveThreshold radii from its centre.
#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace gp {

enum class JoystickType { Fixed, Floating, Dynamic };
enum class AxisOptions { Both, Horizontal, Vertical };

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IDragHandler,
                 public IPointerUpHandler,
                 public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> background;
    Ref<RectTransform> handle;
    float handleRange = 1.0f;    // how far the knob travels, in base radii
    float deadZone = 0.0f;       // outputs below this length read as zero
    float moveThreshold = 1.0f;  // Dynamic: radii before the base follows
    AxisOptions axisOptions = AxisOptions::Both;

    float Horizontal() const { return _input.x; }
    float Vertical() const { return _input.y; }
    glm::vec2 Direction() const { return _input; }
    bool isPressed() const { return _pressed; }

    JoystickType joystickType() const { return _type; }
    void SetMode(JoystickType type);

    void Start() override;
    void OnDisable() override { Release(); }
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }

protected:
    JoystickType _type = JoystickType::Fixed;

private:
    void Release();
    void Follow(glm::vec2 screenPos);
    // Base radius in screen pixels and its centre; false without a usable base.
    bool Base(glm::vec2& centre, float& radiusPx) const;
    void MoveBaseBy(glm::vec2 screenDelta);
    glm::vec2 _input{0.0f};
    glm::vec2 _restPosition{0.0f};  // the laid-out anchored position of the base
    bool _restKnown = false;
    bool _pressed = false;
};

class FloatingJoystick : public Joystick {
public:
    FloatingJoystick() { _type = JoystickType::Floating; }
};

}  // namespace gp
