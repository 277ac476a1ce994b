#include "platform/ui/UIFind.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace gp {

namespace {
RectTransform* Search(GameObject* go, const std::string& name) {
    if (!go->activeInHierarchy() || go->IsDestroyed()) return nullptr;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return nullptr;
    auto& kids = go->transform.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (RectTransform* hit = Search((*it)->gameObject(), name)) return hit;
    return go->name == name ? rt : nullptr;
}
}  // namespace

UIElement UIFind::ByName(const std::string& name) {
    for (Canvas* c : Canvas::ActiveRootCanvases())
        if (RectTransform* rt = Search(c->gameObject(), name))
            return {rt->gameObject(), rt, rt->ScreenCenter()};
    return {};
}

}  // namespace gp
