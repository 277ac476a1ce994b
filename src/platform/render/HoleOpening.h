#pragma once
// An opening in the ground centred on the object's position (its height is
// the ground's), of `radius` world units. The renderer cuts it out of every
// ground material (Material::cutByHoles), lines it with a dark shaft and a
// rim ring; what is below the ground shows only through the opening.
// The game moves the object and sets the radius each frame.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class HoleOpening : public Component {
public:
    float radius = 1.0f;
    glm::vec4 rimColor{0.95f, 0.95f, 1.0f, 1.0f};
    float rimWidth = 0.12f;  // fraction of the radius
    glm::vec4 shaftColor{0.03f, 0.03f, 0.06f, 1.0f};
    float shaftDepth = 8.0f;  // world units

    static const std::vector<HoleOpening*>& All();
    ~HoleOpening() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace gp
