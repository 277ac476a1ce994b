#include "platform/ui/RectTransform.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"

namespace gp {

namespace {

glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

bool Invertible(const glm::mat3& m) { return std::fabs(glm::determinant(m)) > 1e-12f; }

}  // namespace

glm::mat3 RectTransform::LocalMatrix(glm::vec2 pivotInParent) const {
    const Transform& t = transform();
    glm::mat3 rot = glm::mat3_cast(t.localRotation);
    glm::mat3 m(1.0f);
    // Seen straight on: only the X/Y parts of the turned and scaled axes count.
    m[0] = glm::vec3(glm::vec2(rot[0]) * t.localScale.x, 0.0f);
    m[1] = glm::vec3(glm::vec2(rot[1]) * t.localScale.y, 0.0f);
    m[2] = glm::vec3(pivotInParent, 1.0f);
    return m;
}

namespace {
struct Placement {
    glm::vec2 size;
    glm::vec2 anchorRef;  // in the parent's local frame
};

Placement Place(const RectTransform& r, const glm::vec2& parentSize, const glm::vec2& parentPivot) {
    glm::vec2 pmin = -parentPivot * parentSize;
    glm::vec2 aMin = pmin + r.anchorMin * parentSize;
    glm::vec2 aMax = pmin + r.anchorMax * parentSize;
    Placement p;
    p.size = (aMax - aMin) + r.sizeDelta;
    p.anchorRef = aMin + (aMax - aMin) * r.pivot;
    return p;
}
}  // namespace

RectTransform::Resolved RectTransform::ResolveIn(const Resolved& parent) const {
    Resolved out;
    out.pivot = pivot;
    if (Canvas* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
        // The root spans the screen; its own anchors and size are ignored.
        out.size = c->size();
        out.toCanvas = Translate(pivot * out.size);
        return out;
    }
    Placement p = Place(*this, parent.size, parent.pivot);
    out.size = p.size;
    out.toCanvas = parent.toCanvas * LocalMatrix(p.anchorRef + anchoredPosition);
    return out;
}

RectTransform::Resolved RectTransform::Resolve() const {
    const RectTransform* pr = parentRect();
    Resolved parent;
    if (pr) parent = pr->Resolve();
    return ResolveIn(parent);
}

// A resolved rect's local frame has its origin at the pivot.
static Rect PivotRect(glm::vec2 size, glm::vec2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

glm::vec2 RectTransform::localPosition() const {
    const RectTransform* pr = parentRect();
    glm::vec2 psize = pr ? pr->size() : glm::vec2(0.0f);
    return Place(*this, psize, pr ? pr->pivot : glm::vec2(0.5f)).anchorRef + anchoredPosition;
}

void RectTransform::SetLocalPosition(glm::vec2 local) {
    const RectTransform* pr = parentRect();
    glm::vec2 psize = pr ? pr->size() : glm::vec2(0.0f);
    anchoredPosition = local - Place(*this, psize, pr ? pr->pivot : glm::vec2(0.5f)).anchorRef;
}

glm::vec2 RectTransform::position() const { return Apply(Resolve().toCanvas, glm::vec2(0.0f)); }

void RectTransform::SetPosition(glm::vec2 canvasPoint) {
    const RectTransform* pr = parentRect();
    if (!pr) {
        SetLocalPosition(canvasPoint);
        return;
    }
    glm::mat3 m = pr->Resolve().toCanvas;
    if (!Invertible(m)) return;
    SetLocalPosition(Apply(glm::inverse(m), canvasPoint));
}

std::array<glm::vec2, 4> RectTransform::GetWorldCorners() const {
    Resolved r = Resolve();
    Rect lr = PivotRect(r.size, pivot);
    return {Apply(r.toCanvas, lr.min()), Apply(r.toCanvas, {lr.x, lr.y + lr.height}), Apply(r.toCanvas, lr.max()),
            Apply(r.toCanvas, {lr.x + lr.width, lr.y})};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float newSize) {
    if (axis != 0 && axis != 1) return;
    const RectTransform* pr = parentRect();
    glm::vec2 psize = pr ? pr->size() : glm::vec2(0.0f);
    sizeDelta[axis] = newSize - (anchorMax[axis] - anchorMin[axis]) * psize[axis];
}

void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {0.0f, 0.0f};
    sizeDelta = {0.0f, 0.0f};
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // Walk through RectTransforms only: a break in the chain leaves the canvas.
    for (const RectTransform* r = this; r; r = r->parentRect())
        if (Canvas* c = r->GetComponent<Canvas>()) found = c;
    return (found && found->isRootCanvas()) ? found : nullptr;
}

bool RectTransform::ScreenToLocal(glm::vec2 screenPx, glm::vec2& local) const {
    Canvas* c = rootCanvas();
    if (!c) return false;
    glm::mat3 m = Resolve().toCanvas;
    if (!Invertible(m)) return false;
    local = Apply(glm::inverse(m), c->ScreenToCanvas(screenPx));
    return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPx) const {
    glm::vec2 local;
    if (!ScreenToLocal(screenPx, local)) return false;
    return PivotRect(size(), pivot).Contains(local);
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
    Canvas* c = rootCanvas();
    glm::vec2 p = Apply(Resolve().toCanvas, local);
    return c ? c->CanvasToScreen(p) : p;
}

glm::vec2 RectTransform::ScreenCenter() const { return LocalToScreen(PivotRect(size(), pivot).center()); }

glm::vec2 RectTransform::ScreenDeltaToParent(glm::vec2 screenDelta) const {
    Canvas* c = rootCanvas();
    glm::vec2 d = c ? c->ScreenToCanvas(screenDelta) : screenDelta;
    const RectTransform* pr = parentRect();
    if (!pr) return d;
    glm::mat3 pm = pr->Resolve().toCanvas;
    glm::mat2 lin{glm::vec2(pm[0]), glm::vec2(pm[1])};
    if (std::fabs(glm::determinant(lin)) < 1e-12f) return glm::vec2(0.0f);
    return glm::inverse(lin) * d;
}

}  // namespace gp
