#pragma once
// Smoothly follows the hole.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class CameraFollow : public Component {
public:
    static CameraFollow* Instance;
    static bool isCameraZoomingOut;
    Ref<GameObject> Target;
    Ref<GameObject> camTransform;
    glm::vec3 Offset{0};
    float SmoothTime = 0.3f;
    glm::vec3 velocity{0};
    float zoomLevel = 2;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void UpdateOffset();
};

}  // namespace gp
