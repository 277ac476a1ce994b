#pragma once
// Keeps a HUD element beside an object of the world as the camera sees it:
// the hole's growth bar under its rim and its floating "+N" texts above it,
// however far the hole moves from the middle of the screen.
#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class HudFollow : public Component {
public:
    Ref<GameObject> target;
    // Canvas units past the target's rim on screen: negative below it.
    float rimGap = 0;
    // The target's radius in world units; half its scale when unset.
    std::function<float()> radius;
    void LateUpdate() override;
    // Where the element goes for a target seen at `centre` with `rimRadius`
    // (both canvas units).
    glm::vec2 Place(glm::vec2 centre, float rimRadius) const;
};

}  // namespace gp
