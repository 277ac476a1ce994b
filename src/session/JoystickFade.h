#pragma once
// The joystick never hides the hole: while its ring lies over the hole as the
// camera shows it, the ring and knob fade to a trace, and come back once the
// thumb moves off. Only the drawing changes.
#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class CanvasGroup;

class JoystickFade : public Component {
public:
    Ref<GameObject> hole;
    std::function<float()> radius;  // the hole's, world units; 0.5 when unset
    float faded = 0.18f;            // alpha over the hole
    float speed = 8.0f;             // alpha per second
    void LateUpdate() override;
    // The alpha the ring heads for: faded when its circle (centre, radius in
    // pixels) overlaps the hole's.
    static float Target(glm::vec2 ring, float ringRadius, glm::vec2 hole, float holeRadius, float faded);
};

}  // namespace gp
