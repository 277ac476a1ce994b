#pragma once
// A short shake of what the camera shows, for explosions, landings and
// knockouts. Only the drawn view moves: the camera's transform, and so play,
// picking and the state hash, stay where they are. Nothing is kept while no
// renderer is up (headless runs).
#include <glm/glm.hpp>

namespace gp {

class CameraShake {
public:
    // `strength`: world units of the largest sway at the start; several
    // kicks add up. Fades out over `seconds` of unscaled time.
    static void Kick(float strength, float seconds = 0.35f);
    // Camera-space offset to put before the view matrix; identity when still.
    static glm::mat4 ViewOffset(double unscaledNow);
    // The sway left at `unscaledNow`, world units.
    static float Strength(double unscaledNow);
    static void Reset();
};

}  // namespace gp
