#pragma once
// Finds UI by object name across the active canvases, in hit-test order (top
// canvas first, last sibling first, children before their parent), so a
// caller can press any element without knowing the layout; and answers what a
// player would see of it: shown or not, and whether a press at its centre
// reaches it or something drawn over it.
#include <string>

#include <glm/glm.hpp>

namespace gp {

class GameObject;
class RectTransform;

// Transient: read it, press it, do not keep it across frames.
struct UIElement {
    GameObject* gameObject = nullptr;
    RectTransform* rect = nullptr;
    glm::vec2 screenCenter{0.0f};  // pixels, origin bottom-left
    explicit operator bool() const { return gameObject != nullptr; }
};

class UIFind {
public:
    // The first active element of that name; empty when there is none.
    static UIElement ByName(const std::string& name);

    // Active in the hierarchy of an enabled root canvas, not faded to zero
    // alpha by a canvas group, with some of its rectangle on the screen.
    static bool IsShown(const UIElement& e);

    // What the hit test at the element's centre reaches first when that is
    // neither the element, one of its children nor one of its parents (a
    // parent takes the press of a child that does not take the pointer);
    // null when a press there would land on the element.
    static GameObject* CoveredBy(const UIElement& e);

    // Why a press on the element named `name` would not reach it, in words
    // for a log line or a test failure; empty when it would.
    static std::string WhyNotTappable(const std::string& name);

    // The text a player reads on the element: its own label, else the first
    // active label below it; empty when it has none.
    static std::string TextOf(const UIElement& e);

    // "Canvas/Panel/Button": the element's place in its tree, for messages.
    static std::string PathOf(const GameObject* go);
};

}  // namespace gp
