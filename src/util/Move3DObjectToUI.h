#pragma once
// Flies a world object (a 3D coin) to a point of the screen: an optional hop
// on unscaled time, then straight at `speed` world units per second towards
// the world point under the screen target, 50 units in front of the main
// camera, calling back once within 0.5 units of it.
#include <functional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class Camera;

class Move3DObjectToUI : public Component {
public:
    void SetSpeed(float unitsPerSecond) { _speed = unitsPerSecond; }
    // `target` in screen pixels (origin bottom-left); z is not used.
    void SetTarget(const glm::vec3& target, bool canBurst, std::function<void()> callback);
    bool isMoving() const { return _moveTowardsTarget; }

    void Awake() override;
    void Update() override;

private:
    void StartMoving() { _moveTowardsTarget = true; }

    float _speed = 50.0f;
    glm::vec3 _target{0.0f};
    std::function<void()> _callback;
    Ref<Camera> _cam;
    bool _moveTowardsTarget = false;
    bool _warnedNoCamera = false;
};

}  // namespace gp
