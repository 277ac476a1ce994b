#include "util/SwipeDetector.h"

#include "platform/core/Log.h"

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
    if (data.position.x < pos) {
        Log::Info("Swiped left");
        onSwipeLeft.Invoke();
    } else {
        Log::Info("Swiped right");
        onSwipeRight.Invoke();
    }
}

}  // namespace gp
