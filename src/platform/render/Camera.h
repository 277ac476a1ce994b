#pragma once
// A perspective camera. Y up, +Z forward, left-handed like Transform: the
// camera looks along its own +Z, with its +X to the right of the screen.
// Screen points are pixels with the origin at the bottom-left (as pointer
// events), plus a depth: world units along the camera's forward axis.
// Headless runs use the maths only; the window renderer draws through it.
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace gp {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};

    // The first enabled camera (in enabling order) whose object is tagged
    // "MainCamera"; without one, the most recently enabled camera; null when
    // no camera is enabled. Disabled and destroyed cameras drop out at once.
    static Camera* main();
    // Enabled cameras in the order they were enabled. Transient.
    static const std::vector<Camera*>& allCameras();

    // Width over height of the screen.
    float aspect() const;

    // World to camera space: position and rotation of the transform, scale ignored.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    // Camera space to clip space, depth mapped to -1..1 between the clip planes.
    glm::mat4 projectionMatrix() const;

    // x, y in pixels; z the depth in front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // The world point at screen.x, screen.y pixels and screen.z depth.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // From the near plane through the screen point (pixels).
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    ~Camera() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // tan of half the vertical field of view, kept finite and non-zero.
    float HalfHeightAtUnitDepth() const;
    // The HUD projects several points a frame through a camera that has
    // mostly not moved: the inverse is kept while the transform chain holds.
    mutable TransformChainStamp _viewStamp;
    mutable glm::mat4 _worldToCamera{1.0f};
    mutable bool _halfHeightKnown = false;
    mutable float _halfHeightFov = 0.0f;  // the field of view _halfHeight is for
    mutable float _halfHeight = 0.0f;
};

}  // namespace gp
