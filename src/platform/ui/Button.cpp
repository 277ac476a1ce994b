/*
 * Passes a pointer click to onClick only while the button is interactable, active and enabled.
 */
#include "platform/ui/Button.h"

namespace gp {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

}  // namespace gp
