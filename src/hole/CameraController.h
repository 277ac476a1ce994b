#pragma once
// Backs the game camera away from its pivot as the hole grows; the zoom button.
#include "platform/core/Component.h"

namespace gp {

class Camera;

class CameraController : public Component {
public:
    static constexpr const char* KEY_ZOOM = "ZoomValue";
    Camera* camera = nullptr;
    float zoomOutMag = 1.5f;
    float boostedZoomOutMag = 2.5f;
    float zoomOutButtonMag = 4.0f;
    bool isZoomedOut = false;
    bool isZooming = false;
    bool isInit = false;

    void Awake() override;
    void Start() override;
    void ZoomOut(bool flag, bool useBoostedZoomFactor);
    void InstantZoomOut(bool useBoostedZoomFactor);
    void ZoomOutButton();

private:
    glm::vec3 Direction() const;
    Routine ZoomStep(bool flag, bool boosted);
    Routine ButtonZoom(bool init);
};

}  // namespace gp
