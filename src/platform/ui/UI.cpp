/*
 * Creates the objects behind UI elements, each with a RectTransform: a canvas goes on layer 5,
 * while an element takes its parent's layer at creation or, without a parent, keeps the one it was
 * created with.
 */
#include "platform/ui/UI.h"

#include "platform/ui/Canvas.h"

namespace gp {

RectTransform* UI::CreateCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->layer = 5;  // "UI"
    auto* rt = go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return rt;
}

RectTransform* UI::CreateElement(const std::string& name, RectTransform* parent, glm::vec2 size) {
    GameObject* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
    if (parent) go->layer = parent->gameObject()->layer;
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    return rt;
}

}  // namespace gp
