/*
 * Switches toggles on and off and keeps a group to one lit toggle. Clicks and both setters end in
 * Set, which updates the check mark, stores the state, tells the group and then the listeners. The
 * group answers by switching its other lit members off through SetIsOn.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace gp {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    // Done before the early return, so setting an unchanged value still brings the check mark in
    // line.
    if (Graphic* g = graphic.get()) g->SetEnabled(on);
    if (_isOn == on) return;
    _isOn = on;
    if (on)
        if (ToggleGroup* g = _group.get()) g->NotifyOn(this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetGroup(ToggleGroup* group) {
    // Leaving the old group also sweeps out its references to toggles that are gone.
    if (ToggleGroup* old = _group.get())
        old->_toggles.erase(std::remove_if(old->_toggles.begin(), old->_toggles.end(),
                                           [&](const Ref<Toggle>& t) { return !t || t.get() == this; }),
                            old->_toggles.end());
    _group = group;
    if (group) {
        group->_toggles.push_back(this);
        if (_isOn) group->NotifyOn(this);
    }
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    ToggleGroup* g = _group.get();
    if (_isOn && g && !g->allowSwitchOff) return;
    SetIsOn(!_isOn);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& t : _toggles)
        if (t && t->isOn()) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    // toggles() returns a copy, so a callback that calls SetGroup does not disturb this loop.
    for (Toggle* t : toggles()) {
        if (sendCallback) t->SetIsOn(false);
        else t->SetIsOnWithoutNotify(false);
    }
    allowSwitchOff = keep;
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& t : _toggles)
        if (t) out.push_back(t.get());
    return out;
}

void ToggleGroup::NotifyOn(Toggle* on) {
    for (Toggle* t : toggles())
        if (t != on && t->isOn()) t->SetIsOn(false);
}

}  // namespace gp
