#pragma once
// Finds UI by object name across the active canvases, in hit-test order (top
// canvas first, last sibling first, children before their parent), so a
// caller can press any element without knowing the layout.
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
};

}  // namespace gp
