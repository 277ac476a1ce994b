/*
 * Converts points between world, camera, screen and clip space, and keeps the list of enabled
 * cameras that main() searches. World points go through the cached view matrix and are then
 * divided by depth; screen points take the opposite route through the transform. Both directions
 * share HalfHeightAtUnitDepth() and aspect() with the projection matrix, so they agree on the
 * field of view. The list holds raw pointers, entered in OnEnable and taken out in OnDisable and
 * the destructor.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/StaticReset.h"
#include "platform/input/Input.h"

namespace gp {

namespace {

std::vector<Camera*> g_cameras;  // enabled, in enabling order
GP_ON_SHUTDOWN({ g_cameras.clear(); });

// Keeps the order of the remaining cameras, and does nothing for a camera that is not in the list.
void Forget(Camera* c) { g_cameras.erase(std::remove(g_cameras.begin(), g_cameras.end(), c), g_cameras.end()); }

}  // namespace

Camera* Camera::main() {
    for (Camera* c : g_cameras)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return g_cameras.empty() ? nullptr : g_cameras.back();
}

const std::vector<Camera*>& Camera::allCameras() { return g_cameras; }

Camera::~Camera() { Forget(this); }

void Camera::OnEnable() {
    // Removing first keeps one entry per camera and sends a camera enabled again to the back.
    Forget(this);
    g_cameras.push_back(this);
}

void Camera::OnDisable() { Forget(this); }

float Camera::aspect() const {
    // A height of 0 counts as 1, so the division stays finite.
    return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}

float Camera::HalfHeightAtUnitDepth() const {
    // A field of view of 0 or 180 degrees (or NaN) has no usable projection.
    // Asked several times a frame by every screen-space follower: the tangent
    // is taken again only when the field of view changes.
    if (!_halfHeightKnown || std::memcmp(&_halfHeightFov, &fieldOfView, sizeof(float)) != 0) {
        float fov = std::isnan(fieldOfView) ? 60.0f : std::clamp(fieldOfView, 0.01f, 179.0f);
        _halfHeight = std::tan(glm::radians(fov) * 0.5f);
        // Stores the raw value, not the clamped one: the bytewise test above then matches even for
        // NaN, which never equals itself under ==.
        _halfHeightFov = fieldOfView;
        _halfHeightKnown = true;
    }
    return _halfHeight;
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    const Transform& t = transform();
    return glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
}

glm::mat4 Camera::worldToCameraMatrix() const {
    if (!_viewStamp.Holds(transform())) {
        _viewStamp.Take(transform());
        _worldToCamera = glm::inverse(cameraToWorldMatrix());
    }
    return _worldToCamera;
}

glm::mat4 Camera::projectionMatrix() const {
    // The arctangent undoes the tangent, so the projection gets the same clamped field of view as
    // the point conversions.
    float fovY = 2.0f * std::atan(HalfHeightAtUnitDepth());
    // A NaN or tiny near plane fails the comparison and becomes 1e-5.
    float nearPlane = nearClipPlane > 1e-5f ? nearClipPlane : 1e-5f;
    float farPlane = farClipPlane > nearPlane ? farClipPlane : nearPlane + 1e-3f;
    return glm::perspectiveLH_NO(fovY, aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
    // A point on the camera plane has no projection; keep it finite.
    float depth = std::fabs(v.z) > 1e-6f ? v.z : std::copysign(1e-6f, v.z);
    float halfH = HalfHeightAtUnitDepth();
    // At 60 degrees the half height is about 0.577, so at depth 10 a point 5.77 above the axis has
    // ndcY 1, the top edge.
    float ndcX = v.x / (depth * halfH * aspect());
    float ndcY = v.y / (depth * halfH);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(Screen::height()), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    float halfH = HalfHeightAtUnitDepth();
    float ndcX = 2.0f * screen.x / static_cast<float>(Screen::width()) - 1.0f;
    float ndcY = 2.0f * screen.y / static_cast<float>(Screen::height()) - 1.0f;
    glm::vec3 v(ndcX * screen.z * halfH * aspect(), ndcY * screen.z * halfH, screen.z);
    return glm::vec3(cameraToWorldMatrix() * glm::vec4(v, 1.0f));
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    float halfH = HalfHeightAtUnitDepth();
    float ndcX = 2.0f * screen.x / static_cast<float>(Screen::width()) - 1.0f;
    float ndcY = 2.0f * screen.y / static_cast<float>(Screen::height()) - 1.0f;
    // Camera-space point at depth 1 under the screen point.
    glm::vec3 atUnitDepth(ndcX * halfH * aspect(), ndcY * halfH, 1.0f);
    const Transform& t = transform();
    glm::quat rot = t.rotation();
    Ray ray;
    // Scaling the depth-1 point puts the origin on the near plane; normalising it first would fall
    // short of that plane away from the screen centre.
    ray.origin = t.position() + rot * (atUnitDepth * nearClipPlane);
    ray.direction = glm::normalize(rot * atUnitDepth);
    return ray;
}

}  // namespace gp
