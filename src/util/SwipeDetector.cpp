#include "util/SwipeDetector.h"

#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

namespace gp {

void SwipeDetector::BeginDrag(const PointerEventData& data) {
    // The drag begins only once the pointer has travelled past the threshold,
    // after a jump possibly far past it: the gesture started at the press.
    pos = data.pressPosition.x;
    dragStarted = true;
}

void SwipeDetector::EndDrag(const PointerEventData& data) {
    if (!dragStarted) return;
    dragStarted = false;
    const bool left = data.position.x < pos;
    Log::Info(left ? "Swiped left" : "Swiped right");
    (left != RectTransform::RightToLeft() ? onSwipeLeft : onSwipeRight).Invoke();
}

}  // namespace gp
