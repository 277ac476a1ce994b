#pragma once
// Scene-wide lighting, fog and ground settings the game sets and the
// renderer reads. Reset to these defaults when a game shuts down.
#include <glm/glm.hpp>

namespace gp {

struct RenderSettings {
    // The way the light travels (from the sun towards the ground).
    glm::vec3 lightDirection{-0.35f, -1.0f, 0.45f};
    glm::vec3 lightColor{0.85f, 0.85f, 0.8f};
    glm::vec3 ambientColor{0.45f, 0.47f, 0.55f};

    bool fog = true;
    glm::vec3 fogColor{0.19f, 0.30f, 0.47f};
    float fogStart = 40.0f;  // world units from the camera
    float fogEnd = 120.0f;

    // Height of the ground plane: blob shadows lie on it, and whatever is
    // below it darkens as it sinks into a hole.
    float groundHeight = 0.0f;
    float blobShadowStrength = 0.45f;  // 0..1 darkness right under an object
    float sinkFadeDepth = 2.5f;        // world units below ground to full darkness

    static RenderSettings& current();
};

}  // namespace gp
