#pragma once
// A pressable control: onClick runs when a press and release land on it while
// it is interactable.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace gp {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;
    void OnPointerClick(PointerEventData& data) override;
};

}  // namespace gp
