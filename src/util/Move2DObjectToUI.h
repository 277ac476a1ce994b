#pragma once
// Flies a UI element (a coin, a key, a powerup icon) to a point of its parent:
// an optional burst away from where it is, then straight to the target, and a
// callback when it lands. Positions are the pivot in the parent's frame
// (RectTransform::localPosition), or Transform::localPosition for an object
// outside a canvas.
#include <functional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class Move2DObjectToUI : public Component {
public:
    // Durations in seconds, each drawn at random between min and max.
    void SetBurstDurations(float minSeconds, float maxSeconds) {
        _burstSpeedMin = minSeconds;
        _burstSpeedMax = maxSeconds;
    }
    // Both move durations become `speed` seconds.
    void SetSpeed(float speed) {
        _moveSpeedMin = speed;
        _moveSpeedMax = speed;
    }
    void SetTarget(const glm::vec3& target, bool canBurst, std::function<void()> callback, bool canRotate = false);
    glm::vec3 target() const { return _target; }

private:
    glm::vec3 LocalPosition() const;

    float _burstSpeedMin = 0.3f;
    float _burstSpeedMax = 0.6f;
    float _moveSpeedMin = 0.3f;
    float _moveSpeedMax = 0.6f;
    glm::vec3 _target{0.0f};
    std::function<void()> _callback;
};

}  // namespace gp
