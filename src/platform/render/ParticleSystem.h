#pragma once
// Coloured quads thrown from the object: bursts on Play and a steady
// emission while playing, each particle with a lifetime, a start speed
// inside a cone around the object's up axis, gravity and a spin (confetti).
// Simulated in Update with the game's clock, so headless runs keep the same
// state; the window renderer draws the particles as camera-facing quads.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

struct Particle {
    glm::vec3 position{0.0f};  // world space
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.2f;
    float rotation = 0.0f;  // degrees, about the view axis
    float spin = 0.0f;      // degrees per second
    float age = 0.0f;       // seconds
    float lifetime = 1.0f;
};

class ParticleSystem : public Component {
public:
    bool playOnAwake = true;
    bool loop = false;
    float duration = 1.0f;      // seconds of emission per cycle
    float startLifetime = 1.5f;  // seconds
    float startSpeed = 6.0f;     // world units per second
    float startSpeedRandomness = 0.5f;  // 0..1 of startSpeed taken off at random
    float startSize = 0.2f;
    // A random one per particle; several give confetti.
    std::vector<glm::vec4> startColors{{1.0f, 1.0f, 1.0f, 1.0f}};
    float gravityModifier = 1.0f;  // times 9.81 units/s² downwards
    float coneAngle = 30.0f;       // degrees from the object's up axis
    float emissionRate = 0.0f;     // particles per second while emitting
    int burstCount = 30;           // emitted at once by Play
    float maxSpin = 360.0f;        // degrees per second, either way
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    uint32_t seed = 1;  // particles do not draw on the game's shared random

    void Play();
    void Stop(bool clear = false);  // ends emission; live particles finish unless clear
    void Emit(int count);
    void Clear() { _particles.clear(); }
    bool isPlaying() const { return _playing; }
    bool IsAlive() const { return _playing || !_particles.empty(); }
    const std::vector<Particle>& particles() const { return _particles; }

    // Enabled systems, in enabling order. Transient.
    static const std::vector<ParticleSystem*>& All();

    void Start() override;  // plays when playOnAwake: the builder has placed the object by then
    void Update() override;
    // Advances by dt seconds: ages, moves and emits; Update calls it.
    void Simulate(float dt);
    ~ParticleSystem() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float Random01();
    std::vector<Particle> _particles;
    bool _playing = false;
    float _elapsed = 0.0f;      // seconds into the current cycle
    float _emitCarry = 0.0f;    // fractional particles owed by the rate
    uint32_t _rng = 0;
};

}  // namespace gp
