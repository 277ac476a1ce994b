/*
 * Keeps a number within a range and shows it through the anchors of the fill and handle
 * rectangles. Accepted changes of value or range go through Set, which clamps, rounds if asked,
 * updates the visuals and then notifies. Pointer input becomes a share of the track in
 * FollowPointer and enters the same way.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace gp {

namespace {
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
int Axis(Slider::Direction d) { return (d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft) ? 0 : 1; }
}  // namespace

float Slider::normalizedValue() const {
    if (_max == _min) return 0.0f;
    // Holds for a reversed range too: min 10, max 0 and value 2 give -8 / -10 = 0.8.
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) return;
    _min = v;
    Set(_value, true);
}
void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) return;
    _max = v;
    Set(_value, true);
}
void Slider::SetWholeNumbers(bool whole) {
    _whole = whole;
    Set(_value, true);
}
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    Set(_min + (_max - _min) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) {
        Log::Warning("Slider '" + (gameObject() ? gameObject()->name : std::string()) + "': ignored a NaN value");
        return;
    }
    // A range set the wrong way round still clamps between its two ends.
    float lo = std::min(_min, _max), hi = std::max(_min, _max);
    v = std::clamp(v, lo, hi);
    if (_whole) v = std::nearbyint(v);  // halves to even
    bool changed = v != _value;
    _value = v;
    // Runs even when the value is unchanged, as a new range moves the fill; and before the event,
    // so listeners see the anchors up to date.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = Axis(direction);
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 aMin(0.0f), aMax(1.0f);
        // At t = 0.3 a reversed fill spans 0.7 to 1, a plain one 0 to 0.3.
        if (Reversed(direction)) aMin[axis] = 1.0f - t;
        else aMax[axis] = t;
        fill->anchorMin = aMin;
        fill->anchorMax = aMax;
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = Reversed(direction) ? 1.0f - t : t;
        handle->anchorMin[axis] = handle->anchorMax[axis] = at;
    }
}

void Slider::FollowPointer(const PointerEventData& data) {
    if (!IsInteractable()) return;
    // The fill's parent is the track the value runs along.
    RectTransform* track = fillRect ? fillRect->parentRect() : GetComponent<RectTransform>();
    glm::vec2 local;
    if (!track || !track->ScreenToLocal(data.position, local)) return;
    Rect r = track->rect();
    int axis = Axis(direction);
    float length = axis == 0 ? r.width : r.height;
    if (length <= 0) return;
    // On a track 200 wide with a centred pivot r.x is -100, so local.x = 50 gives 0.75; a pointer
    // past the ends is clamped in SetNormalizedValue.
    float t = ((axis == 0 ? local.x - r.x : local.y - r.y)) / length;
    // A fill laid out mirrored grows from the right: so does the value.
    const RectTransform* shown = fillRect ? fillRect.get() : handleRect.get();
    if (axis == 0 && shown && shown->mirrored()) t = 1.0f - t;
    // A mirrored fill with a reversed direction flips twice and so runs left to right again.
    SetNormalizedValue(Reversed(direction) ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    FollowPointer(data);
}

void Slider::OnDrag(PointerEventData& data) { FollowPointer(data); }

}  // namespace gp
