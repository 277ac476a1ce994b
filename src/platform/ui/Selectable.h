#pragma once
// Base of the controls: interactable flag (combined with the CanvasGroups
// above) and the pressed state that drives press feedback.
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

    // False when this control or an enclosing CanvasGroup is not interactable.
    bool IsInteractable() const;
    SelectionState state() const;
    glm::vec4 TintColor() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnDisable() override { _pressed = false; }

private:
    bool _pressed = false;
};

}  // namespace gp
