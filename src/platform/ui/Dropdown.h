#pragma once
// A choice among text options. A click opens a list below it ("Dropdown
// List") with one button per option named "Item N: label"; a click on an
// item picks it and closes the list, a second click on the dropdown closes it.
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace gp {

class RectTransform;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<std::string> options;
    Event<int> onValueChanged;
    Ref<Text> captionText;
    float itemHeight = 80.0f;  // canvas units

    // Always a valid option index, or 0 with no options.
    int value() const;
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    void AddOptions(const std::vector<std::string>& more);
    void ClearOptions();
    void RefreshShownValue();

    bool IsExpanded() const { return static_cast<bool>(_list); }
    void Show();
    void Hide();
    RectTransform* list() const { return _list.get(); }

    void OnPointerClick(PointerEventData& data) override;
    void OnDisable() override { Hide(); }

private:
    void Set(int index, bool notify);
    int _value = 0;
    Ref<RectTransform> _list;
};

}  // namespace gp
