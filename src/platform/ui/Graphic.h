#pragma once
// Something drawn on a canvas. Hit testing looks at graphics only: an element
// takes the pointer when it has an enabled Graphic with raycastTarget set.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    void Awake() override;
};

}  // namespace gp
