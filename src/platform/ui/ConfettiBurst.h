#pragma once
// Confetti in front of a screen: paper bits shot out of a point, tumbling,
// fluttering and falling, gone after a couple of seconds. Pieces are the
// element's own children (never hit by touches) and move on unscaled time,
// so a slowed or paused game still shows them. Nothing is made or moved
// while no renderer is up (headless runs).
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class Image;

class ConfettiBurst : public Component {
public:
    struct Piece {
        Ref<Image> image;
        glm::vec2 position{0}, velocity{0};
        float angle = 0, spin = 0, age = 0, life = 0, flutter = 0;
    };
    static constexpr float kLife = 2.4f;  // seconds a piece lives at most
    static constexpr int kMaxPieces = 160;

    float gravity = 1800;  // canvas units per second squared
    // Shoots `count` pieces from `origin` (the element's local frame) toward
    // `directionDegrees` (0 = up, positive = to the right) within ± `spreadDegrees`.
    void Burst(glm::vec2 origin, int count, float directionDegrees, float spreadDegrees, float speed);
    // Two cannons from the bottom corners of a `size` area centred on the element.
    void Cannons(glm::vec2 size, int countEach);
    int Live() const;

    void Update() override;

private:
    float Random01();
    std::vector<Piece> _pieces;
    uint32_t _rng = 0x9e3779b9u;
};

}  // namespace gp
