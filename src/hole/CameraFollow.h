#pragma once
// Smoothly follows the hole: a critically damped spring towards the target
// plus the offset captured at start, after every other per-frame update. It
// aims a little ahead of the hole's motion, so a fast hole stays just below
// the screen's middle instead of running to its edge.
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class CameraFollow : public Component {
public:
    static CameraFollow* Instance;
    // While set, following is suspended (a scripted camera move runs).
    static bool isCameraZoomingOut;
    Ref<GameObject> Target;
    Ref<GameObject> camTransform;
    glm::vec3 Offset{0};
    float SmoothTime = 0.3f;
    glm::vec3 velocity{0};
    float zoomLevel = 2;
    // How far ahead of the hole the camera aims, in seconds of its motion:
    // one SmoothTime cancels the spring's lag, a little more shows what is coming.
    float lookAhead = 1.2f;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void UpdateOffset();

    // One step of a critically damped spring from `current` to `target`
    // (no speed limit). `velocity` is the running state, in units per second.
    // It never overshoots: arriving past the target lands on it and stops.
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                                float smoothTime, float deltaTime);

private:
    glm::vec3 _lastTarget{0};
    glm::vec3 _targetVelocity{0};  // the hole's, on the ground, smoothed
    bool _seen = false;
};

}  // namespace gp
