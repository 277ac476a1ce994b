#pragma once
// Turns the primary pointer into UI events. One per game, owned by the host
// and run right after Input::BeginFrame in the same pre-frame step:
//     engine.preFrame.push_back([&] { input.BeginFrame(); });
//     engine.preFrame.push_back([&] { eventSystem.Process(); });
// Hit testing walks active root canvases from the top sorting order down and,
// inside a canvas, children before their parent and the last sibling first.
// A click is an up over the same receiver that took the down; once a drag
// starts on another receiver, the pressed one gets its up and no click.
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/EventHandlers.h"

namespace gp {

class Canvas;
class Graphic;
class GameObject;

// Transient: valid until objects are destroyed or the tree changes.
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
};

class EventSystem {
public:
    EventSystem();
    ~EventSystem();
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;
    static EventSystem* current;

    // Pixels the pointer must travel from the press before a drag begins.
    float dragThreshold = 10.0f;

    void Process();

    // Everything under a screen point that takes the pointer, top first.
    static std::vector<RaycastResult> RaycastAll(glm::vec2 screenPos);
    // True when the primary pointer is over an element that takes the pointer.
    bool IsPointerOverGameObject() const;
    const PointerEventData& pointer() const { return _data; }
    bool isDragging() const { return _data.dragging; }

private:
    void Press(GameObject* over);
    void MoveAndDrag();
    void Release(GameObject* over);
    PointerEventData _data;
    glm::vec2 _lastPosition{0.0f};
    bool _pressed = false;
};

}  // namespace gp
