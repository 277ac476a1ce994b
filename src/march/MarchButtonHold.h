#pragma once
// Press and release of a session weapon button, handed to the marcher.
#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace gp {

class PlayerStickman;

class MarchButtonHold : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    int value = 1;  // weapon row + 1
    Ref<PlayerStickman> stickman;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

private:
    bool _held = false;
};

}  // namespace gp
