#pragma once
// Turns a horizontal drag on the skin shop's swipe area into a page turn:
// ending left of where the drag started swipes left, anything else (an end
// without horizontal movement too) swipes right. The shop listens to the two
// events. The pages follow the reading direction, so in a right-to-left
// language the two swap: "left" is always towards where a line starts.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/EventHandlers.h"

namespace gp {

class SwipeDetector : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    Event<> onSwipeLeft;
    Event<> onSwipeRight;
    float pos = 0.0f;  // pointer X (pixels) where the drag started
    bool dragStarted = false;

    void BeginDrag(const PointerEventData& data);
    void EndDrag(const PointerEventData& data);

    void OnBeginDrag(PointerEventData& data) override { BeginDrag(data); }
    void OnDrag(PointerEventData& /*data*/) override {}
    void OnEndDrag(PointerEventData& data) override { EndDrag(data); }
};

}  // namespace gp
