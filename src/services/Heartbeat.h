#pragma once
// A looping pulse on a UI element that should draw the eye, for as long as
// the element is enabled.
#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"

namespace gp {

class Heartbeat : public Component {
public:
    Sequence seq;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace gp
