#pragma once
// An on/off switch. A click flips it; in a group, switching one on switches
// the others off (and, unless the group allows it, the last one cannot be
// switched off by a click).
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace gp {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark: enabled exactly while on

    bool isOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return _group.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;
    void OnDestroy() override { SetGroup(nullptr); }

private:
    void Set(bool on, bool notify);
    bool _isOn = true;
    Ref<ToggleGroup> _group;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool sendCallback = true);
    std::vector<Toggle*> toggles() const;

private:
    friend class Toggle;
    void NotifyOn(Toggle* on);
    std::vector<Ref<Toggle>> _toggles;
};

}  // namespace gp
