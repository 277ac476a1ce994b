/*
 * Keeps a chosen index into a list of texts and builds the pop-up list from scratch each time it
 * opens. Show() creates the elements under the dropdown and wires each item's button to SetValue()
 * followed by Hide(), which destroys them again. The _list reference doubles as the open or closed
 * state, so it is set once the list is complete and cleared on closing. Changes of the index go
 * through Set() or ClearOptions(), and both refresh the caption.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UI.h"

namespace gp {

// Clamps on every read because `options` is public and may have shrunk since _value was stored.
int Dropdown::value() const {
    if (options.empty()) return 0;
    return std::clamp(_value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
    // The event compares clamped values before and after, so with three options and index 2
    // chosen, a request for 9 ends at 2 again and fires nothing.
    int before = value();
    _value = options.empty() ? 0 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    RefreshShownValue();
    if (notify && value() != before) onValueChanged.Invoke(value());
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Going back to 0 here does not raise onValueChanged; a caller that needs to know must handle
    // it.
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get()) t->text = options.empty() ? std::string() : options[value()];
}

void Dropdown::Show() {
    if (_list || !GetComponent<RectTransform>()) return;
    RectTransform* list = UI::CreateElement("Dropdown List", GetComponent<RectTransform>());
    // Both anchors lie on the dropdown's bottom edge and the pivot is the list's top, so the list
    // hangs below and takes the dropdown's width.
    list->anchorMin = {0.0f, 0.0f};
    list->anchorMax = {1.0f, 0.0f};
    list->pivot = {0.5f, 1.0f};
    const size_t n = options.size();
    // With 10 options, maxVisibleItems 4 and itemHeight 80, the list is 320 high and the content
    // inside it 800. With 4 options or fewer, no scroll parts are made.
    const bool scrolls = maxVisibleItems > 0 && n > static_cast<size_t>(maxVisibleItems);
    const float shown = static_cast<float>(scrolls ? static_cast<size_t>(maxVisibleItems) : n);
    list->sizeDelta = {0.0f, itemHeight * shown};
    list->gameObject()->AddComponent<Image>()->color = itemColor;  // keeps taps on the list from reaching below
    RectTransform* parent = list;
    if (scrolls) {
        const float barWidth = std::min(40.0f, itemHeight * 0.5f);
        RectTransform* viewport = UI::CreateElement("Viewport", list);
        viewport->StretchToParent();
        // Gives up barWidth of the width; the shift by half of it then leaves the free strip on
        // one side, where the bar goes.
        viewport->sizeDelta = {-barWidth, 0.0f};
        viewport->anchoredPosition = {-barWidth / 2, 0.0f};
        viewport->followsLayoutDirection = true;  // the bar on the left in a right-to-left language
        viewport->gameObject()->AddComponent<RectMask2D>();
        viewport->gameObject()->AddComponent<Image>()->color = glm::vec4(0.0f);  // a drag anywhere scrolls
        RectTransform* content = UI::CreateElement("Content", viewport);
        content->anchorMin = {0.0f, 1.0f};
        content->anchorMax = {1.0f, 1.0f};
        content->pivot = {0.5f, 1.0f};
        content->sizeDelta = {0.0f, itemHeight * static_cast<float>(n)};
        auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->SetVerticalNormalizedPosition(1.0f);

        RectTransform* bar = UI::CreateElement("Scrollbar", list);
        bar->anchorMin = {1.0f, 0.0f};
        bar->anchorMax = {1.0f, 1.0f};
        bar->pivot = {1.0f, 0.5f};
        bar->sizeDelta = {barWidth, 0.0f};
        bar->followsLayoutDirection = true;
        bar->gameObject()->AddComponent<Image>()->color = itemColor * glm::vec4(0.8f, 0.8f, 0.8f, 1.0f);
        RectTransform* area = UI::CreateElement("Sliding Area", bar);
        area->StretchToParent();
        RectTransform* handle = UI::CreateElement("Handle", area, {barWidth, itemHeight});
        handle->gameObject()->AddComponent<Image>()->color = itemTextColor;
        auto* slider = bar->gameObject()->AddComponent<Slider>();
        slider->direction = Slider::Direction::BottomToTop;
        slider->handleRect = handle;
        // Matches the scroll position of 1 set above: the slider runs bottom to top, so 1 is the
        // top of the list.
        slider->SetValueWithoutNotify(1.0f);
        Ref<ScrollRect> s(scroll);
        Ref<Slider> b(slider);
        // Slider and scroll view drive each other. The way back uses SetValueWithoutNotify, which
        // stops a change from bouncing between them, and each callback checks its Ref before using
        // the other side.
        slider->onValueChanged.Add(this, [s](float v) {
            if (s) s->SetVerticalNormalizedPosition(v);
        });
        scroll->onValueChanged.Add(this, [b](glm::vec2 v) {
            if (b) b->SetValueWithoutNotify(v.y);
        });
        _scroll = scroll;
        _scrollbar = slider;
        parent = content;
    }
    Ref<Dropdown> self(this);
    for (size_t i = 0; i < options.size(); ++i) {
        std::string name = "Item " + std::to_string(i) + ": " + options[i];
        RectTransform* item = UI::CreateElement(name, parent);
        item->anchorMin = {0.0f, 1.0f};
        item->anchorMax = {1.0f, 1.0f};
        item->pivot = {0.5f, 1.0f};
        item->sizeDelta = {0.0f, itemHeight};
        // Items hang from the top of their parent, one itemHeight apart; at 80 units, item 3 sits
        // at -240.
        item->anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
        // The current choice gets a tint when the list is built; a value set while the list is
        // open does not recolour the items.
        item->gameObject()->AddComponent<Image>()->color =
            static_cast<int>(i) == value() ? itemColor * glm::vec4(0.85f, 0.9f, 1.0f, 1.0f) : itemColor;
        auto* button = item->gameObject()->AddComponent<Button>();
        RectTransform* label = UI::CreateElement("Item Label", item);
        label->StretchToParent();
        auto* text = label->gameObject()->AddComponent<Text>();
        text->text = options[i];
        text->color = itemTextColor;
        text->fontSize = itemFontSize;
        text->raycastTarget = false;
        int index = static_cast<int>(i);
        button->onClick.Add(this, [self, index] {
            if (!self) return;
            // The value changes before the list closes, so onValueChanged listeners still find it
            // open.
            self->SetValue(index);
            self->Hide();
        });
    }
    // Stored before onShow fires, so that handlers can reach the new elements through list(),
    // scrollView() and scrollbar().
    _list = list;
    onShow.Invoke();
}

// Does nothing harmful when no list is open, which matters because OnDisable() calls it
// regardless. Clearing the references makes IsExpanded() false at once, so the next Show() builds
// a new list.
void Dropdown::Hide() {
    if (RectTransform* list = _list.get()) {
        list->gameObject()->SetActive(false);
        GameObject::Destroy(list->gameObject());
    }
    _list.reset();
    _scroll.reset();
    _scrollbar.reset();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (IsExpanded()) Hide();
    else Show();
}

}  // namespace gp
