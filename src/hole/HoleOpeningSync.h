#pragma once
// Keeps the hole's drawn opening the size of its physical one: the
// HoleOpening on the hole object gets 0.5 x the visuals' scale every frame,
// after the size tweens of the frame have run.
#include "platform/core/Component.h"

namespace gp {

class HoleOpening;
class PlayerController;

class HoleOpeningSync : public Component {
public:
    Ref<PlayerController> pc;
    Ref<HoleOpening> opening;

    void LateUpdate() override;
};

}  // namespace gp
