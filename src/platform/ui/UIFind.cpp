/*
 * Finds UI elements by name and tells whether a tap would reach them. ByName searches the active
 * root canvases, IsShown and CoveredBy test the element found, and WhyNotTappable chains the three
 * into one message. Nothing is cached: a UIElement keeps the screen centre it had when found, so
 * look it up again after the layout moves.
 */
#include "platform/ui/UIFind.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace gp {

namespace {
// Later siblings are drawn over earlier ones, so children are tried last to first, and before
// their parent: of several matches the nearest to the front wins. An object without a
// RectTransform ends the search of its whole branch.
RectTransform* Search(GameObject* go, const std::string& name) {
    if (!go->activeInHierarchy() || go->IsDestroyed()) return nullptr;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return nullptr;
    auto& kids = go->transform.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (RectTransform* hit = Search((*it)->gameObject(), name)) return hit;
    return go->name == name ? rt : nullptr;
}

bool IsAncestorOrSelf(const GameObject* maybeAncestor, const GameObject* go) {
    for (const Transform* t = go ? &go->transform : nullptr; t; t = t->parent())
        if (t->gameObject() == maybeAncestor) return true;
    return false;
}

// Goes depth first, parent before children. A disabled Text is passed over, but the objects below
// it are still searched.
gp::Text* FirstActiveText(GameObject* go) {
    if (!go->activeInHierarchy()) return nullptr;
    if (auto* t = go->GetComponent<gp::Text>(); t && t->enabled()) return t;
    for (Transform* c : go->transform.children())
        if (gp::Text* t = FirstActiveText(c->gameObject())) return t;
    return nullptr;
}
}  // namespace

UIElement UIFind::ByName(const std::string& name) {
    for (Canvas* c : Canvas::ActiveRootCanvases())
        if (RectTransform* rt = Search(c->gameObject(), name))
            return {rt->gameObject(), rt, rt->ScreenCenter()};
    return {};
}

bool UIFind::IsShown(const UIElement& e) {
    if (!e || !e.gameObject->activeInHierarchy() || e.gameObject->IsDestroyed()) return false;
    Canvas* canvas = e.rect->rootCanvas();
    if (!canvas || !canvas->isActiveAndEnabled()) return false;
    // Alpha is asked of the CanvasGroup, so an element can count as hidden while its own object is
    // active.
    if (CanvasGroup::AlphaOf(e.gameObject) <= 0.0f) return false;
    auto corners = e.rect->GetWorldCorners();
    // Takes the box around all the corners, since none can be assumed to be the lowest once the
    // element is rotated.
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const glm::vec2& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    lo = canvas->CanvasToScreen(lo);
    hi = canvas->CanvasToScreen(hi);
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Partly on screen is enough, but merely touching an edge is not: with a width of 1920, lo.x =
    // 1920 fails. The last two tests reject a box without area.
    return hi.x > 0.0f && hi.y > 0.0f && lo.x < w && lo.y < h && hi.x > lo.x && hi.y > lo.y;
}

GameObject* UIFind::CoveredBy(const UIElement& e) {
    if (!e) return nullptr;
    // Only the centre is probed, so a cover over another part goes unreported.
    auto hits = EventSystem::RaycastAll(e.screenCenter);
    if (hits.empty()) return nullptr;
    GameObject* top = hits.front().gameObject;
    // A hit on the element's own child, such as a button's caption, or on one of its ancestors
    // does not count as cover.
    if (IsAncestorOrSelf(e.gameObject, top) || IsAncestorOrSelf(top, e.gameObject)) return nullptr;
    return top;
}

// The order matters, as each check needs the one before it to have passed. An empty result means
// that no obstacle was found.
std::string UIFind::WhyNotTappable(const std::string& name) {
    UIElement e = ByName(name);
    if (!e) return "no active UI element named '" + name + "'";
    if (!IsShown(e))
        return "'" + PathOf(e.gameObject) + "' is not shown (faded out, off screen or on a disabled canvas)";
    if (GameObject* cover = CoveredBy(e)) return "'" + PathOf(e.gameObject) + "' is covered by '" + PathOf(cover) + "'";
    return "";
}

std::string UIFind::TextOf(const UIElement& e) {
    if (!e) return "";
    gp::Text* t = FirstActiveText(e.gameObject);
    return t ? t->PlainText() : std::string();
}

std::string UIFind::PathOf(const GameObject* go) {
    std::string path;
    // Climbs to the root and prepends each name, giving "Canvas/Panel/Button"; a null object gives
    // an empty path.
    for (const Transform* t = go ? &go->transform : nullptr; t; t = t->parent())
        path = path.empty() ? t->gameObject()->name : t->gameObject()->name + "/" + path;
    return path;
}

}  // namespace gp
