#pragma once
// A fading ribbon behind a moving object. Data only: the window renderer
// samples the object's path and draws it; headless runs keep just the state.
#include <cstdint>

#include "platform/core/Component.h"

namespace gp {

class TrailRenderer : public Component {
public:
    // Seconds a point of the trail lasts. Zero or less draws nothing, which is
    // how effects drop a trail without it streaking across a jump.
    float time = 5.0f;
    // false: no new points, the existing ones fade out.
    bool emitting = true;

    // Drops every point; the renderer compares the counter with the one it saw.
    void Clear() { ++_clearCount; }
    uint64_t clearCount() const { return _clearCount; }

private:
    uint64_t _clearCount = 0;
};

}  // namespace gp
