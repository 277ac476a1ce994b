#pragma once
// What the powerups look like in the world: a pulsing ring that marks the
// magnet's reach around the hole, and a trail of fading discs behind a hole
// that runs on the speed powerup.
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class PlayerController;
class MeshRenderer;

// On the hole's magnetVFX object, shown while the magnet is on: a faint
// boundary at the magnet's reach, ripples that run in from it to the hole's
// rim (the pull), and a glow hugging the rim.
class MagnetRing : public Component {
public:
    static constexpr int kRipples = 3;
    // Seconds a ripple takes from the reach to the rim.
    static constexpr float kRippleSeconds = 1.2f;
    Ref<PlayerController> hole;
    Ref<MeshRenderer> boundary, glow;
    Ref<MeshRenderer> ripples[kRipples];
    void Update() override;
    // Radius, 0..1 from the rim (0) to the reach (1), and opacity of ripple
    // `i` at `phase` (0..1 of one ripple's run).
    static float RippleAt(float phase, int i);
    static float RippleAlpha(float at);

private:
    float _phase = 0;
};

// On the hole: while `on`, drops a disc where the hole was every `every` seconds.
class SpeedTrail : public Component {
public:
    Ref<PlayerController> hole;
    bool on = false;
    float every = 0.05f;
    float life = 0.45f;
    void Update() override;
    int liveDiscs() const { return static_cast<int>(_discs.size()); }

private:
    struct Disc {
        Ref<GameObject> go;
        Ref<MeshRenderer> renderer;
        float age = 0;
        float radius = 0;
    };
    std::vector<Disc> _discs;
    float _sinceLast = 0;
};

// Builds the ring under `magnetVFX` and the trail on the hole.
SpeedTrail* BuildPowerupVisuals(PlayerController& hole);

}  // namespace gp
