#pragma once
// A fading ribbon behind a moving object. The window renderer samples the
// object's path into its own history and draws it facing the camera;
// headless runs keep just the state.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class TrailRenderer : public Component {
public:
    // Seconds a point of the trail lasts. Zero or less draws nothing, which is
    // how effects drop a trail without it streaking across a jump.
    float time = 5.0f;
    // false: no new points, the existing ones fade out.
    bool emitting = true;
    float startWidth = 0.3f;  // world units at the head, narrowing to endWidth
    float endWidth = 0.0f;
    glm::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.1f;  // world units between sampled points

    // Drops every point; the renderer compares the counter with the one it saw.
    void Clear() { ++_clearCount; }
    uint64_t clearCount() const { return _clearCount; }

    // Enabled trails, in enabling order. Transient.
    static const std::vector<TrailRenderer*>& All();
    ~TrailRenderer() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    uint64_t _clearCount = 0;
};

}  // namespace gp
