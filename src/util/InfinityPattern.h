#pragma once
// Moves an object along a figure eight around where it started, driven by the
// time since the scene loaded. Each time it is enabled it clears its trail so
// the trail does not streak from wherever the object was before.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class TrailRenderer;

class InfinityPattern : public Component {
public:
    void SetSpeed(float speed) { _speed = speed; }
    void SetScale(float xScale, float yScale) {
        _xScale = xScale;
        _yScale = yScale;
    }
    void SetTrail(TrailRenderer* trail);
    glm::vec3 startPos() const { return _startPos; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    Routine ClearTrail();
    void RestoreTrail();

    float _speed = 5.0f;  // radians per second of the vertical swing
    float _xScale = 3.0f;
    float _yScale = 1.0f;
    Ref<TrailRenderer> _trail;
    glm::vec3 _startPos{0.0f};  // local position at Start
    // The trail's own time while it is switched off by a clear.
    float _savedTrailTime = 0.0f;
    bool _clearing = false;
    uint64_t _clearRoutine = 0;
};

}  // namespace gp
