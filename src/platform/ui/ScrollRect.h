#pragma once
// A scroll view: `content` moves inside `viewport` (this element when unset)
// when dragged, and never further than its edges. Normalized positions run
// 0..1 per axis: 0 shows the left / bottom end of the content, 1 the right /
// top end. No inertia or elastic overshoot: a released drag stops at once.
#include <glm/glm.hpp>

#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace gp {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    Event<glm::vec2> onValueChanged;

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 n);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);

    // The normalized position that brings `item` (a descendant of content)
    // fully into view with the least movement; the current one when it is
    // already in view or not below content.
    glm::vec2 NormalizedPositionToShow(const RectTransform* item) const;
    void ScrollToShow(const RectTransform* item);
    // Animated: reaches the position in 1/speed seconds of unscaled time.
    // Start it on this component: StartRoutine(scroll->FocusOnItem(item, 5)).
    Routine FocusOnItem(Ref<RectTransform> item, float speed);

    bool isDragging() const { return _dragging; }
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnDisable() override { _dragging = false; }

private:
    struct Bounds {
        glm::vec2 min{0.0f}, max{0.0f};
    };
    RectTransform* view() const;
    bool BoundsInView(const RectTransform* r, Bounds& b) const;
    // Moves content by a vector of the viewport's frame.
    void MoveContent(glm::vec2 viewDelta);
    void SetAxis(int axis, float n);
    bool _dragging = false;
};

}  // namespace gp
