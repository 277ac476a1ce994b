/*
 * Places the object each frame from a fixed centre and the scene clock, and blanks its trail
 * briefly on enable. The clock runs on while the object is disabled, so it comes back at a
 * different point of the path.
 */
#include "util/InfinityPattern.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/TrailRenderer.h"

namespace gp {

namespace {
constexpr double kTrailOffSeconds = 0.1;  // real time
}

void InfinityPattern::SetTrail(TrailRenderer* trail) { _trail = trail; }

void InfinityPattern::Start() {
    _startPos = transform().localPosition();
}

void InfinityPattern::Update() {
    const float t = static_cast<float>(Time::timeSinceLevelLoad());
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Sideways runs at half the vertical rate, which makes the eight: at speed 5 and t = 0.63 s, x
    // is at its full 3 while y is back at 0.
    transform().SetLocalPosition(_startPos + right * (_xScale * std::sin(0.5f * _speed * t)) -
                                 up * (_yScale * std::sin(_speed * t)));
}

void InfinityPattern::OnEnable() {
    if (_trail) _clearRoutine = StartRoutine(ClearTrail());
}

void InfinityPattern::OnDisable() {
    // Hidden while the trail was off: the routine ends here, so put it back now.
    if (_clearRoutine) StopRoutine(_clearRoutine);
    _clearRoutine = 0;
    // Without this the next clear would save -1 as the trail's own time.
    if (_clearing) RestoreTrail();
}

void InfinityPattern::RestoreTrail() {
    if (TrailRenderer* trail = _trail.get()) trail->time = _savedTrailTime;
    _clearing = false;
}

Routine InfinityPattern::ClearTrail() {
    TrailRenderer* trail = _trail.get();
    if (!trail) co_return;
    _savedTrailTime = trail->time;
    _clearing = true;
    trail->time = -1.0f;
    co_await RealSeconds(kTrailOffSeconds);
    RestoreTrail();
}

}  // namespace gp
