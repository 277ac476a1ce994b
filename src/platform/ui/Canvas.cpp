/*
 * Converts the screen size to canvas units and lists the root canvases from top to bottom.
 * OnEnable and OnDisable maintain a shared list of canvases, which ActiveRootCanvases filters and
 * sorts afresh on each call. Sizes and conversions go through scaleFactor, which reuses its last
 * result until the screen or the settings change.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/StaticReset.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace gp {

namespace {
std::vector<Canvas*> g_canvases;  // enabled canvases, any depth
GP_ON_SHUTDOWN({ g_canvases.clear(); });
}  // namespace

float Canvas::scaleFactor() const {
    const int w = Screen::width(), h = Screen::height();
    if (w == _scale.width && h == _scale.height && referenceResolution == _scale.reference &&
        matchWidthOrHeight == _scale.match)
        return _scale.scale;
    _scale.width = w;
    _scale.height = h;
    _scale.reference = referenceResolution;
    _scale.match = matchWidthOrHeight;
    glm::vec2 ref = referenceResolution;
    // The negated tests also catch NaN, so the divisions below get a positive reference.
    if (!(ref.x > 0) || !(ref.y > 0)) ref = {1080.0f, 1920.0f};
    float match = std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.0f;
    // Blend in log space so a screen twice as wide and half as tall scales 1.
    float logW = std::log2(static_cast<float>(w) / ref.x);
    float logH = std::log2(static_cast<float>(h) / ref.y);
    // With a 1080x1920 reference, a 2160x1920 screen and match 0.5, the logs are 1 and 0, so the
    // scale is 2^0.5, about 1.41.
    _scale.scale = std::exp2(logW + (logH - logW) * match);
    return _scale.scale;
}

glm::vec2 Canvas::size() const {
    return glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

std::vector<Canvas*> Canvas::ActiveRootCanvases() {
    std::vector<Canvas*> out;
    for (Canvas* c : g_canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas() && c->rectTransform()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
        return a->GetInstanceID() > b->GetInstanceID();
    });
    return out;
}

void Canvas::OnEnable() {
    if (std::find(g_canvases.begin(), g_canvases.end(), this) == g_canvases.end()) g_canvases.push_back(this);
}

// The list holds raw pointers, so a canvas must leave it before it goes away. Removing one that is
// not listed does nothing.
Canvas::~Canvas() { OnDisable(); }

void Canvas::OnDisable() { g_canvases.erase(std::remove(g_canvases.begin(), g_canvases.end(), this), g_canvases.end()); }

}  // namespace gp
