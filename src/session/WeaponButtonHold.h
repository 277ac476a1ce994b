#pragma once
// Press and release of a weapon button: the finales fire while it is held.
#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace gp {

class WeaponButtonHold : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    int row = 0;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
};

}  // namespace gp
