#pragma once
// Base of the controls: interactable flag (combined with the CanvasGroups
// above) and the pressed state that drives press feedback: a tint, a squeeze
// that springs back on release (drawn by the renderer, so it costs nothing
// headless) and a click sound the game's sound layer plugs in.
#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace gp {

enum class SelectionState { Normal, Pressed, Disabled };

struct ColorBlock {
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by the state when drawn
    ColorBlock colors;
    // Presses click and squeeze the control; a slider turns both off.
    bool pressFeedback = true;
    // Only the squeeze; a control that animates its own press turns it off.
    bool squeezeOnPress = true;
    // Runs on every press of an interactable control with press feedback.
    static std::function<void()> onAnyPress;
    static constexpr float kSqueezeDepth = 0.08f;  // share of the size lost at the deepest

    // False when this control or an enclosing CanvasGroup is not interactable.
    bool IsInteractable() const;
    SelectionState state() const;
    glm::vec4 TintColor() const;
    // The drawn scale at unscaled time `now`: below 1 while held, a springy
    // overshoot after the release, 1 at rest. A tap too quick to see still
    // plays the whole squeeze.
    float PressScale(double now) const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDisable() override { _pressed = false; }

private:
    bool _pressed = false;
    double _downAt = -1, _upAt = -1;  // unscaled seconds of the last press and release
};

}  // namespace gp
