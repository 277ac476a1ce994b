#pragma once
// A sprite in the world, tinted by colour. Sprites are names until the
// renderer loads images; data only for now.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
};

}  // namespace gp
