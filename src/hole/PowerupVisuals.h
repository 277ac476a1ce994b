#pragma once
// What the powerups look like in the world: a pulsing ring that marks the
// magnet's reach around the hole, and a trail of fading discs behind a hole
// that runs on the speed powerup.
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class PlayerController;
class MeshRenderer;

// On the hole's magnetVFX object: shown while the magnet is on.
class MagnetRing : public Component {
public:
    Ref<PlayerController> hole;
    Ref<MeshRenderer> disc, rim;
    void Update() override;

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
