#pragma once
// The rectangle of a UI element, placed inside its parent's rectangle by
// anchors, pivot, anchored position and size delta. Scale and rotation come
// from the GameObject's Transform (localScale, localRotation, seen straight
// on, so only the Z turn shows); its localPosition is not used by UI.
// Units are canvas units (the canvas reference resolution); a root canvas
// spans the screen with its origin at the bottom-left.
#include <array>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class Canvas;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};  // pivot relative to the anchors' reference point
    glm::vec2 sizeDelta{100.0f, 100.0f};     // size beyond the anchored span

    // Follows the layout direction: while the texts read right to left the
    // element is laid out left for right inside its parent (anchors, pivot
    // and offset mirrored). The fields above stay as authored, so code and
    // tweens keep writing them in the left-to-right sense. The builders'
    // Place sets it; a control that follows the finger leaves it off.
    bool followsLayoutDirection = false;
    // Laid out mirrored now.
    bool mirrored() const;
    // True while the texts read right to left.
    static bool RightToLeft();

    // Local frame of the element: origin at its pivot, canvas units.
    struct Resolved {
        glm::mat3 toCanvas{1.0f};  // local point -> canvas point
        glm::vec2 size{0.0f};
        glm::vec2 pivot{0.5f, 0.5f};
        Rect rect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
    };
    // Placement given the already resolved parent; used by tree walks.
    Resolved ResolveIn(const Resolved& parent) const;
    Resolved Resolve() const;

    Rect rect() const { return Resolve().rect(); }
    glm::vec2 size() const { return Resolve().size; }
    // Pivot position in the parent's local frame.
    glm::vec2 localPosition() const;
    void SetLocalPosition(glm::vec2 local);
    // Pivot position in canvas units.
    glm::vec2 position() const;
    void SetPosition(glm::vec2 canvasPoint);
    // Bottom-left, top-left, top-right, bottom-right, in canvas units.
    std::array<glm::vec2, 4> GetWorldCorners() const;
    void SetSizeWithCurrentAnchors(int axis, float size);  // axis 0 = x, 1 = y
    void StretchToParent();  // anchors 0..1, no offsets

    RectTransform* parentRect() const;
    // The root canvas above (or on) this element; null when outside any canvas.
    Canvas* rootCanvas() const;
    // false when the element is outside a canvas or collapsed to zero scale.
    bool ScreenToLocal(glm::vec2 screenPx, glm::vec2& local) const;
    bool ContainsScreenPoint(glm::vec2 screenPx) const;
    glm::vec2 LocalToScreen(glm::vec2 local) const;
    glm::vec2 ScreenCenter() const;
    // As LocalToScreen, for a caller that maps several points of one frame
    // and resolves it (and finds its canvas) once.
    static glm::vec2 LocalToScreen(const Resolved& frame, const Canvas* canvas, glm::vec2 local);
    // Converts a vector of screen pixels to this element's parent frame
    // (what a drag adds to anchoredPosition).
    glm::vec2 ScreenDeltaToParent(glm::vec2 screenDelta) const;

    // Anchors, pivot and offset as laid out now (mirrored or as authored).
    struct Layout {
        glm::vec2 anchorMin, anchorMax, pivot, offset;
    };
    Layout layout() const;

private:
    glm::mat3 LocalMatrix(glm::vec2 parentSizeAnchorRef) const;
};

}  // namespace gp
