/*
 * Each LateUpdate estimates the target's ground velocity, sets a goal ahead of it and moves the
 * camera object one spring step towards that goal. Start takes the offset only if both references
 * are set by then. A scripted move pauses this through isCameraZoomingOut, and UpdateOffset ends
 * the pause once it has taken a new offset.
 */
#include "hole/CameraFollow.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"

namespace gp {

CameraFollow* CameraFollow::Instance = nullptr;
bool CameraFollow::isCameraZoomingOut = false;
GP_ON_SHUTDOWN({
    CameraFollow::Instance = nullptr;
    CameraFollow::isCameraZoomingOut = false;
});

void CameraFollow::Awake() {
    if (!Instance) Instance = this;
}

void CameraFollow::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CameraFollow::Start() {
    GameObject* cam = camTransform.get();
    GameObject* target = Target.get();
    if (cam && target) Offset = cam->transform.position() - target->transform.position();
}

void CameraFollow::LateUpdate() {
    if (isCameraZoomingOut) return;
    GameObject* cam = camTransform.get();
    GameObject* target = Target.get();
    if (!cam || !target) return;
    const glm::vec3 at = target->transform.position();
    const float dt = Time::deltaTime();
    if (_seen && dt > 0) {
        glm::vec3 v = (at - _lastTarget) / dt;
        v.y = 0;
        // A teleport (a restart, a scripted move) is no motion to aim ahead of.
        if (glm::length(v) > 60.0f) v = glm::vec3(0);
        // Blends in dt / 0.15 of the new reading, a fifth at dt = 0.03; the cap at 1 keeps a long
        // frame from overshooting it.
        _targetVelocity += (v - _targetVelocity) * std::min(1.0f, dt / 0.15f);
    }
    _lastTarget = at;
    _seen = true;
    // With the defaults the lead is 0.3 * 1.2 = 0.36 seconds, so at 2 units per second the goal
    // lies 0.72 units ahead.
    glm::vec3 goal = at + Offset + _targetVelocity * (SmoothTime * lookAhead);
    cam->transform.SetPosition(SmoothDamp(cam->transform.position(), goal, velocity, SmoothTime, Time::deltaTime()));
}

void CameraFollow::UpdateOffset() {
    GameObject* cam = camTransform.get();
    if (cam) {
        Transform& t = cam->transform;
        t.SetPosition(t.position() - t.forward() * zoomLevel);
        if (GameObject* target = Target.get()) Offset = t.position() - target->transform.position();
    }
    isCameraZoomingOut = false;
}

glm::vec3 CameraFollow::SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                                   float smoothTime, float deltaTime) {
    if (!(deltaTime > 0)) return current;  // a paused frame keeps everything as it is
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap, accurate stand-in for exp(-x) over the range a frame produces.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = current - target;
    // From rest, 1 unit short, with smoothTime 0.3 and deltaTime 0.015: x is 0.1 and decay about
    // 0.905, so the step covers only about 0.005 units but leaves a speed of about 0.6.
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    glm::vec3 out = target + (change + temp) * decay;
    // Passed the target: stop on it rather than swing back.
    if (glm::dot(target - current, out - target) > 0) {
        out = target;
        velocity = glm::vec3(0);
    }
    return out;
}

}  // namespace gp
