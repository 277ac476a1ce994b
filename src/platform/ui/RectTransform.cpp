/*
 * Turns anchors, pivot, offset and size delta into a matrix from an element's own frame to canvas
 * units, and turns canvas or screen points back into that frame. Resolve climbs the chain of
 * parent rectangles and builds each frame from its parent's through ResolveIn; corners, positions
 * and hit tests read that result. Nothing is cached here, so a query walks the chain again and
 * sees the fields as they stand. layout() applies the right-to-left mirroring, and code that
 * produces an authored offset must undo it.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/GameObject.h"
#include "platform/text/Language.h"
#include "platform/text/TextTable.h"
#include "platform/ui/Canvas.h"

namespace gp {

namespace {

glm::mat3 Translate(glm::vec2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

glm::vec2 Apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.0f)); }

// The determinant scales with area: a zero scale on one axis gives 0, and a uniform scale of about
// 1e-6 is already at the limit.
bool Invertible(const glm::mat3& m) { return std::fabs(glm::determinant(m)) > 1e-12f; }

}  // namespace

// The columns hold where the local X axis, the Y axis and the pivot land in the parent's frame, so
// the element turns and scales about its pivot.
glm::mat3 RectTransform::LocalMatrix(glm::vec2 pivotInParent) const {
    const Transform& t = transform();
    glm::mat3 rot = glm::mat3_cast(t.localRotation());
    glm::mat3 m(1.0f);
    // Seen straight on: only the X/Y parts of the turned and scaled axes count.
    m[0] = glm::vec3(glm::vec2(rot[0]) * t.localScale().x, 0.0f);
    m[1] = glm::vec3(glm::vec2(rot[1]) * t.localScale().y, 0.0f);
    m[2] = glm::vec3(pivotInParent, 1.0f);
    return m;
}

bool RectTransform::RightToLeft() {
    return LanguageOf(Texts::CurrentLanguage()).rightToLeft;
}

bool RectTransform::mirrored() const {
    return followsLayoutDirection && RightToLeft();
}

RectTransform::Layout RectTransform::layout() const {
    Layout l{anchorMin, anchorMax, pivot, anchoredPosition};
    if (mirrored()) {
        // The two anchors swap roles so that min stays the left one: 0 to 0.25 becomes 0.75 to 1.
        l.anchorMin.x = 1.0f - anchorMax.x;
        l.anchorMax.x = 1.0f - anchorMin.x;
        l.pivot.x = 1.0f - pivot.x;
        l.offset.x = -anchoredPosition.x;
    }
    return l;
}

namespace {
struct Placement {
    glm::vec2 size;
    glm::vec2 anchorRef;  // in the parent's local frame
};

// On one axis, a parent 200 wide with pivot 0.5 starts at -100; anchors 0.25 and 0.75 then give
// -50 and 50, a sizeDelta of 20 makes the width 120, and a pivot of 0 puts the reference point at
// -50.
Placement Place(const RectTransform::Layout& l, glm::vec2 sizeDelta, const glm::vec2& parentSize,
                const glm::vec2& parentPivot) {
    glm::vec2 pmin = -parentPivot * parentSize;
    glm::vec2 aMin = pmin + l.anchorMin * parentSize;
    glm::vec2 aMax = pmin + l.anchorMax * parentSize;
    Placement p;
    p.size = (aMax - aMin) + sizeDelta;
    p.anchorRef = aMin + (aMax - aMin) * l.pivot;
    return p;
}

// The parent's size and pivot as laid out now; none outside a parent.
void ParentFrame(const RectTransform* pr, glm::vec2& size, glm::vec2& pivot) {
    size = pr ? pr->size() : glm::vec2(0.0f);
    pivot = pr ? pr->layout().pivot : glm::vec2(0.5f);
}
}  // namespace

RectTransform::Resolved RectTransform::ResolveIn(const Resolved& parent) const {
    Resolved out;
    if (Canvas* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
        // The root spans the screen; its own anchors and size are ignored.
        out.pivot = pivot;
        out.size = c->size();
        // Puts canvas point (0, 0) at the rectangle's bottom-left corner whatever the pivot is.
        out.toCanvas = Translate(pivot * out.size);
        return out;
    }
    const Layout l = layout();
    out.pivot = l.pivot;
    Placement p = Place(l, sizeDelta, parent.size, parent.pivot);
    out.size = p.size;
    out.toCanvas = parent.toCanvas * LocalMatrix(p.anchorRef + l.offset);
    return out;
}

RectTransform::Resolved RectTransform::Resolve() const {
    const RectTransform* pr = parentRect();
    // Stays at identity with zero size when there is no parent rectangle; unless the element is a
    // root canvas, its anchors then add nothing and its size is sizeDelta alone.
    Resolved parent;
    if (pr) parent = pr->Resolve();
    return ResolveIn(parent);
}

glm::vec2 RectTransform::localPosition() const {
    glm::vec2 psize, ppivot;
    ParentFrame(parentRect(), psize, ppivot);
    const Layout l = layout();
    return Place(l, sizeDelta, psize, ppivot).anchorRef + l.offset;
}

void RectTransform::SetLocalPosition(glm::vec2 local) {
    glm::vec2 psize, ppivot;
    ParentFrame(parentRect(), psize, ppivot);
    // The reference point doesn't depend on the offset, so subtracting it gives the offset
    // directly. When mirrored, layout() will negate x, so x is stored negated.
    anchoredPosition = local - Place(layout(), sizeDelta, psize, ppivot).anchorRef;
    if (mirrored()) anchoredPosition.x = -anchoredPosition.x;
}

glm::vec2 RectTransform::position() const { return Apply(Resolve().toCanvas, glm::vec2(0.0f)); }

void RectTransform::SetPosition(glm::vec2 canvasPoint) {
    const RectTransform* pr = parentRect();
    if (!pr) {
        SetLocalPosition(canvasPoint);
        return;
    }
    glm::mat3 m = pr->Resolve().toCanvas;
    // A parent collapsed to zero scale has no inverse, so the element stays put.
    if (!Invertible(m)) return;
    SetLocalPosition(Apply(glm::inverse(m), canvasPoint));
}

std::array<glm::vec2, 4> RectTransform::GetWorldCorners() const {
    Resolved r = Resolve();
    Rect lr = r.rect();
    return {Apply(r.toCanvas, lr.min()), Apply(r.toCanvas, {lr.x, lr.y + lr.height}), Apply(r.toCanvas, lr.max()),
            Apply(r.toCanvas, {lr.x + lr.width, lr.y})};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float newSize) {
    if (axis != 0 && axis != 1) return;
    const RectTransform* pr = parentRect();
    glm::vec2 psize = pr ? pr->size() : glm::vec2(0.0f);
    // Solves Place's size formula for sizeDelta: 50 across a fully stretched parent of 200 gives
    // -150. Mirroring keeps the anchor span, so the authored anchors serve.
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
    // Overwritten on the way up, so the topmost canvas wins over nested ones.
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
    return rect().Contains(local);
}

glm::vec2 RectTransform::LocalToScreen(glm::vec2 local) const {
    return LocalToScreen(Resolve(), rootCanvas(), local);
}

glm::vec2 RectTransform::LocalToScreen(const Resolved& frame, const Canvas* canvas, glm::vec2 local) {
    glm::vec2 p = Apply(frame.toCanvas, local);
    return canvas ? canvas->CanvasToScreen(p) : p;
}

glm::vec2 RectTransform::ScreenCenter() const {
    return LocalToScreen(rect().center());
}

glm::vec2 RectTransform::ScreenDeltaToParent(glm::vec2 screenDelta) const {
    Canvas* c = rootCanvas();
    glm::vec2 d = c ? c->ScreenToCanvas(screenDelta) : screenDelta;
    const RectTransform* pr = parentRect();
    if (!pr) return d;
    glm::mat3 pm = pr->Resolve().toCanvas;
    // Only the axes are kept: a vector must not pick up the parent's translation. With a parent
    // scaled by 2, 10 canvas units become 5.
    glm::mat2 lin{glm::vec2(pm[0]), glm::vec2(pm[1])};
    if (std::fabs(glm::determinant(lin)) < 1e-12f) return glm::vec2(0.0f);
    glm::vec2 local = glm::inverse(lin) * d;
    if (mirrored()) local.x = -local.x;  // the offset is kept in the left-to-right sense
    return local;
}

}  // namespace gp
