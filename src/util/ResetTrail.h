#pragma once
// Clears trails whenever its object is shown, so a reused effect does not
// draw a streak from where it was last: the trails are switched off for one
// frame, then set to `time`.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class TrailRenderer;

class ResetTrail : public Component {
public:
    // Seconds the trails last once restored; taken from the first trail.
    float time = 1.0f;

    // Takes `time` from the first trail, as creation does.
    void SetTrails(const std::vector<TrailRenderer*>& trails);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Reset();
    void Restore();

    std::vector<Ref<TrailRenderer>> _trails;
    bool _resetting = false;
    uint64_t _routine = 0;
};

}  // namespace gp
