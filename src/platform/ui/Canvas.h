#pragma once
// A screen-space overlay: the root of a UI tree. Its rectangle is the whole
// screen, measured in canvas units scaled to a reference resolution, matching
// the width, the height or a blend of both (0 = width, 1 = height). Canvases
// draw and take hits by sortingOrder, higher on top; a canvas inside another
// canvas is an ordinary element of the outer one.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class RectTransform;

class Canvas : public Component {
public:
    int sortingOrder = 0;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // Size of the canvas in canvas units.
    glm::vec2 size() const;
    glm::vec2 ScreenToCanvas(glm::vec2 px) const { return px / scaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 units) const { return units * scaleFactor(); }
    bool isRootCanvas() const;
    RectTransform* rectTransform() const;

    // Enabled root canvases whose objects are active, top first (higher
    // sortingOrder; equal orders: the later created on top). Transient.
    static std::vector<Canvas*> ActiveRootCanvases();

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Every element's layout asks for the scale, and it moves only with the
    // screen or the settings: the last inputs and their result.
    struct ScaleMemo {
        glm::vec2 reference{0.0f};
        float match = 0.0f;
        int width = -1, height = -1;
        float scale = 1.0f;
    };
    mutable ScaleMemo _scale;
};

}  // namespace gp
