#pragma once
// Backs the game camera away from its pivot as the hole grows; the zoom button.
// Every zoom moves the camera along the line from its parent (the pivot) to
// itself; the field of view is left alone.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class Camera;

class CameraController : public Component {
public:
    static constexpr const char* KEY_ZOOM = "ZoomValue";
    static constexpr float kZoomSeconds = 0.5f;
    static constexpr float kLargeStepFactor = 7.5f;

    Camera* camera = nullptr;
    float zoomOutMag = 0.2f;
    float boostedZoomOutMag = 0.15f;
    float zoomOutButtonMag = 0.6f;
    bool isZoomedOut = false;
    bool isZooming = false;
    bool isInit = false;

    void Awake() override;
    void Start() override;
    // Animated step; `flag` makes it 7.5 times as long.
    void ZoomOut(bool flag, bool useBoostedZoomFactor);
    void InstantZoomOut(bool useBoostedZoomFactor);
    void ZoomOutButton();

    // Unit vector from the pivot to the camera, zero when they coincide.
    glm::vec3 Direction() const;

private:
    Routine ZoomStep(bool flag, bool boosted);
};

}  // namespace gp
