#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UI.h"

namespace gp {

int Dropdown::value() const {
    if (options.empty()) return 0;
    return std::clamp(_value, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int index) { Set(index, true); }
void Dropdown::SetValueWithoutNotify(int index) { Set(index, false); }

void Dropdown::Set(int index, bool notify) {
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
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* t = captionText.get()) t->text = options.empty() ? std::string() : options[value()];
}

void Dropdown::Show() {
    if (_list || !GetComponent<RectTransform>()) return;
    RectTransform* list = UI::CreateElement("Dropdown List", GetComponent<RectTransform>());
    list->anchorMin = {0.0f, 0.0f};
    list->anchorMax = {1.0f, 0.0f};
    list->pivot = {0.5f, 1.0f};
    list->sizeDelta = {0.0f, itemHeight * static_cast<float>(options.size())};
    list->gameObject()->AddComponent<Image>();  // keeps taps on the list from reaching below
    Ref<Dropdown> self(this);
    for (size_t i = 0; i < options.size(); ++i) {
        std::string name = "Item " + std::to_string(i) + ": " + options[i];
        RectTransform* item = UI::CreateElement(name, list);
        item->anchorMin = {0.0f, 1.0f};
        item->anchorMax = {1.0f, 1.0f};
        item->pivot = {0.5f, 1.0f};
        item->sizeDelta = {0.0f, itemHeight};
        item->anchoredPosition = {0.0f, -itemHeight * static_cast<float>(i)};
        item->gameObject()->AddComponent<Image>();
        auto* button = item->gameObject()->AddComponent<Button>();
        RectTransform* label = UI::CreateElement("Item Label", item);
        label->StretchToParent();
        auto* text = label->gameObject()->AddComponent<Text>();
        text->text = options[i];
        text->raycastTarget = false;
        int index = static_cast<int>(i);
        button->onClick.Add(this, [self, index] {
            if (!self) return;
            self->SetValue(index);
            self->Hide();
        });
    }
    _list = list;
}

void Dropdown::Hide() {
    if (RectTransform* list = _list.get()) {
        list->gameObject()->SetActive(false);
        GameObject::Destroy(list->gameObject());
    }
    _list.reset();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    if (IsExpanded()) Hide();
    else Show();
}

}  // namespace gp
