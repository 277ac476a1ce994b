#pragma once
// Pointer events and the small interfaces a component implements to receive
// them. The event system looks for handlers on the hit object, then its
// ancestors, and calls every enabled handler on the first object that has one.
#include <glm/glm.hpp>

#include "platform/core/Object.h"

namespace gp {

class GameObject;

struct PointerEventData {
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 delta{0.0f};          // movement since the last frame, pixels
    glm::vec2 pressPosition{0.0f};  // where the pointer went down
    int button = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    // A potential-drag handler may clear this to start dragging on the first move.
    bool useDragThreshold = true;
    Ref<GameObject> pointerEnter;     // top object under the pointer at the last press or release
    Ref<GameObject> rawPointerPress;  // top object when it went down
    Ref<GameObject> pointerPress;     // receiver of up and click
    Ref<GameObject> pointerDrag;      // receiver of the drag events
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

}  // namespace gp
