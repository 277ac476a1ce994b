/*
 * On each enable a routine sets every live trail's time to -1, waits one frame and writes the
 * shared duration back; a flag marks that gap, so a disable falling inside it does the write-back
 * itself.
 */
#include "util/ResetTrail.h"

#include "platform/core/GameObject.h"
#include "platform/render/TrailRenderer.h"

namespace gp {

void ResetTrail::SetTrails(const std::vector<TrailRenderer*>& trails) {
    _trails.clear();
    for (TrailRenderer* t : trails) _trails.emplace_back(t);
    if (!_trails.empty() && _trails.front()) time = _trails.front()->time;
}

void ResetTrail::Awake() {
    if (!_trails.empty() && _trails.front()) time = _trails.front()->time;
}

void ResetTrail::OnEnable() {
    if (!_trails.empty()) _routine = StartRoutine(Reset());
}

void ResetTrail::OnDisable() {
    // Hidden within the frame the trails were off: put them back now.
    if (_routine) StopRoutine(_routine);
    _routine = 0;
    // Once the frame has passed the flag is already clear, so an ordinary hide leaves the trails'
    // times untouched.
    if (_resetting) Restore();
}

void ResetTrail::Restore() {
    for (auto& t : _trails)
        if (TrailRenderer* trail = t.get()) trail->time = time;
    _resetting = false;
}

Routine ResetTrail::Reset() {
    _resetting = true;
    for (auto& t : _trails)
        if (TrailRenderer* trail = t.get()) trail->time = -1.0f;
    co_await NextFrame();
    Restore();
}

}  // namespace gp
