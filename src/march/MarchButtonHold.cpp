/*
 * Forwards a press on a weapon button to the marcher once the march runs, and the release only if
 * that press was accepted, even when the button has since been disabled.
 */
#include "march/MarchButtonHold.h"

#include "march/PlayerStickman.h"
#include "platform/ui/Button.h"

namespace gp {

void MarchButtonHold::OnPointerDown(PointerEventData&) {
    PlayerStickman* s = stickman.get();
    Button* b = GetComponent<Button>();
    if (!s || !s->hasEolStarted || (b && !b->IsInteractable())) return;
    _held = true;
    s->OnWeaponButtonDown(value);
}

void MarchButtonHold::OnPointerUp(PointerEventData&) {
    if (!_held) return;  // a release without our press changes nothing
    _held = false;
    if (PlayerStickman* s = stickman.get()) s->OnWeaponButtonUp();
}

}  // namespace gp
