#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace gp {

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

void Selectable::OnPointerDown(PointerEventData&) { _pressed = IsInteractable(); }
void Selectable::OnPointerUp(PointerEventData&) { _pressed = false; }

}  // namespace gp
