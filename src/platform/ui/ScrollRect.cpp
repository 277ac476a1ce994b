/*
 * Scrolls by writing the content's anchoredPosition; the scroll position itself is not stored but
 * measured from the two rectangles when asked. BoundsInView brings both into the viewport's frame,
 * SetAxis turns a wanted position into a shift there, and MoveContent carries that shift into the
 * frame of the content's parent. SetNormalizedPosition and OnDrag compare the position before and
 * after, and raise onValueChanged once, after both axes have settled, if it differs.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"

namespace gp {

namespace {
bool Invertible(const glm::mat3& m) { return std::fabs(glm::determinant(m)) > 1e-12f; }
glm::mat2 Linear(const glm::mat3& m) { return glm::mat2{glm::vec2(m[0]), glm::vec2(m[1])}; }
}  // namespace

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// Gives the upright box around the four corners in the viewport's frame, so a turned rectangle
// counts with its full extent. False, with b untouched, when either rectangle is absent or the
// viewport is collapsed.
bool ScrollRect::BoundsInView(const RectTransform* r, Bounds& b) const {
    RectTransform* v = view();
    if (!r || !v) return false;
    glm::mat3 toView = v->Resolve().toCanvas;
    if (!Invertible(toView)) return false;
    glm::mat3 inv = glm::inverse(toView);
    auto corners = r->GetWorldCorners();
    b.min = b.max = glm::vec2(inv * glm::vec3(corners[0], 1.0f));
    for (auto& c : corners) {
        glm::vec2 p(inv * glm::vec3(c, 1.0f));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return true;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Bounds c, v;
    RectTransform* vr = view();
    if (!vr || !BoundsInView(content.get(), c) || !BoundsInView(vr, v)) return glm::vec2(0.0f);
    glm::vec2 out(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // Content from -200 to 200 behind a view from -50 to 50 hides 300, and (-50 + 200) / 300 =
        // 0.5.
        float hidden = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
        // Content that fits has no range to divide by, so this reports just an end: 1 if it starts
        // below the view's low end, otherwise 0.
        if (hidden <= 1e-4f) out[axis] = v.min[axis] > c.min[axis] ? 1.0f : 0.0f;
        else out[axis] = (v.min[axis] - c.min[axis]) / hidden;
    }
    return out;
}

void ScrollRect::SetAxis(int axis, float n) {
    Bounds c, v;
    RectTransform* vr = view();
    // NaN has to stop here, since clamp would let it through into anchoredPosition.
    if (std::isnan(n) || !vr || !BoundsInView(content.get(), c) || !BoundsInView(vr, v)) return;
    float hidden = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
    if (hidden <= 1e-4f) return;
    n = std::clamp(n, 0.0f, 1.0f);
    glm::vec2 delta(0.0f);
    // Inverse of normalizedPosition: with content -200..200 and view -50..50, n = 1 wants the
    // content's low end at -350, a shift of -150, which brings its top to the view's 50.
    delta[axis] = (v.min[axis] - n * hidden) - c.min[axis];
    MoveContent(delta);
}

void ScrollRect::SetNormalizedPosition(glm::vec2 n) {
    glm::vec2 before = normalizedPosition();
    SetAxis(0, n.x);
    SetAxis(1, n.y);
    glm::vec2 after = normalizedPosition();
    if (after != before) onValueChanged.Invoke(after);
}
void ScrollRect::SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

void ScrollRect::MoveContent(glm::vec2 viewDelta) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return;
    glm::mat3 vm = v->Resolve().toCanvas;
    // The shift goes out to canvas units and back into the parent's frame, because
    // anchoredPosition is measured there and the viewport may be scaled or turned differently.
    glm::vec2 canvasDelta = Linear(vm) * viewDelta;
    glm::mat3 pm = c->parentRect() ? c->parentRect()->Resolve().toCanvas : glm::mat3(1.0f);
    glm::mat2 pl = Linear(pm);
    if (std::fabs(glm::determinant(pl)) < 1e-12f) return;
    glm::vec2 move = glm::inverse(pl) * canvasDelta;
    if (c->mirrored()) move.x = -move.x;  // its offset is kept in the left-to-right sense
    c->anchoredPosition += move;
}

glm::vec2 ScrollRect::NormalizedPositionToShow(const RectTransform* item) const {
    glm::vec2 now = normalizedPosition();
    Bounds c, v, it;
    RectTransform* vr = view();
    if (!item || !content || !item->transform().IsChildOf(&content->transform()) || !vr ||
        !BoundsInView(content.get(), c) || !BoundsInView(vr, v) || !BoundsInView(item, it))
        return now;
    glm::vec2 out = now;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float hidden = (c.max[axis] - c.min[axis]) - (v.max[axis] - v.min[axis]);
        if (hidden <= 1e-4f) continue;
        // With a view of -50..50, an item at 70..90 needs a shift of -40; content of length 400
        // starting at -200 goes to -240, giving 190 / 300, about 0.63.
        float shift = 0;  // how far content must move along the axis
        bool tooBig = (it.max[axis] - it.min[axis]) > (v.max[axis] - v.min[axis]);
        // An item larger than the view shows its top (or left) end.
        if (axis == 1 && (it.max[axis] > v.max[axis] || tooBig)) shift = v.max[axis] - it.max[axis];
        else if (it.min[axis] < v.min[axis] || (axis == 0 && tooBig)) shift = v.min[axis] - it.min[axis];
        else if (it.max[axis] > v.max[axis]) shift = v.max[axis] - it.max[axis];
        out[axis] = std::clamp((v.min[axis] - (c.min[axis] + shift)) / hidden, 0.0f, 1.0f);
    }
    return out;
}

void ScrollRect::ScrollToShow(const RectTransform* item) { SetNormalizedPosition(NormalizedPositionToShow(item)); }

Routine ScrollRect::FocusOnItem(Ref<RectTransform> item, float speed) {
    if (!item) co_return;
    glm::vec2 from = normalizedPosition();
    // Start and target are taken once, so content that changes size during the animation doesn't
    // move the target.
    glm::vec2 to = NormalizedPositionToShow(item.get());
    float duration = (std::isfinite(speed) && speed > 0) ? 1.0f / speed : 0.0f;
    float t = 0;
    while (t < duration) {
        co_await NextFrame();
        t += Time::unscaledDeltaTime();
        float k = std::min(1.0f, t / duration);
        // Half the time covers three quarters of the way.
        k = 1.0f - (1.0f - k) * (1.0f - k);  // ease out
        SetNormalizedPosition(from + (to - from) * k);
    }
    // Also the whole job when speed is zero, negative or not finite, as the loop is then skipped.
    SetNormalizedPosition(to);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _dragging = false; }
void ScrollRect::OnBeginDrag(PointerEventData&) { _dragging = true; }
void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* v = view();
    if (!_dragging || !v || !content) return;
    glm::vec2 before = normalizedPosition();
    // Screen delta into the viewport's frame, locked axes removed, then clamped.
    glm::mat3 vm = v->Resolve().toCanvas;
    glm::mat2 vl = Linear(vm);
    Canvas* canvas = v->rootCanvas();
    if (!canvas || std::fabs(glm::determinant(vl)) < 1e-12f) return;
    glm::vec2 d = glm::inverse(vl) * (data.delta / canvas->scaleFactor());
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    Bounds c, vb;
    if (!BoundsInView(content.get(), c) || !BoundsInView(v, vb)) return;
    for (int axis = 0; axis < 2; ++axis)
        if ((c.max[axis] - c.min[axis]) - (vb.max[axis] - vb.min[axis]) <= 1e-4f) d[axis] = 0;  // nothing hidden
    MoveContent(d);
    // The move above may overshoot an edge; writing the clamped position back pulls the content to
    // it.
    glm::vec2 n = normalizedPosition();
    SetAxis(0, std::clamp(n.x, 0.0f, 1.0f));
    SetAxis(1, std::clamp(n.y, 0.0f, 1.0f));
    glm::vec2 after = normalizedPosition();
    if (after != before) onValueChanged.Invoke(after);
}

}  // namespace gp
