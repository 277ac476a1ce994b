#pragma once
// A choice among text options. A click opens a list below it ("Dropdown
// List") with one button per option named "Item N: label"; a click on an
// item picks it and closes the list, a second click on the dropdown closes it.
// With more options than `maxVisibleItems` the items sit in a scroll view
// ("Viewport", "Content") beside a vertical slider named "Scrollbar".
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace gp {

class RectTransform;
class ScrollRect;
class Slider;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    std::vector<std::string> options;
    Event<int> onValueChanged;
    Ref<Text> captionText;
    float itemHeight = 80.0f;  // canvas units
    int maxVisibleItems = 0;   // 0: every item shown at once
    glm::vec4 itemColor{1.0f};
    glm::vec4 itemTextColor{0.1f, 0.1f, 0.15f, 1.0f};
    float itemFontSize = 36.0f;
    Event<> onShow;  // after the list was built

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
    // The open list's scroll view and scrollbar; null when all items fit.
    ScrollRect* scrollView() const { return _scroll.get(); }
    Slider* scrollbar() const { return _scrollbar.get(); }

    void OnPointerClick(PointerEventData& data) override;
    void OnDisable() override { Hide(); }

private:
    void Set(int index, bool notify);
    int _value = 0;
    Ref<RectTransform> _list;
    Ref<ScrollRect> _scroll;
    Ref<Slider> _scrollbar;
};

}  // namespace gp
