/*
 * Simulates particles on the CPU. Play restarts the cycle and emits a burst; Simulate ages, moves
 * and removes the live particles before it emits new ones, so a new particle first moves on the
 * next step. Random draws come from the system's own generator, so the same seed, settings and
 * steps give the same particles.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/StaticReset.h"
#include "platform/core/Time.h"
#include "platform/render/ComponentRegistry.h"

namespace gp {

namespace {
ComponentRegistry<ParticleSystem> g_systems;
GP_ON_SHUTDOWN({ g_systems.Clear(); });
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() { return g_systems.items(); }
ParticleSystem::~ParticleSystem() { g_systems.Remove(this); }
void ParticleSystem::OnEnable() { g_systems.Add(this); }
void ParticleSystem::OnDisable() { g_systems.Remove(this); }

// Xorshift can never leave state 0, so 0 stands for "not seeded yet" and is replaced before the
// first draw.
float ParticleSystem::Random01() {
    // xorshift32: cheap and repeatable for a given seed.
    if (_rng == 0) _rng = seed ? seed : 1u;
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The top 24 bits fit a float exactly, so the result stays in [0, 1) and cannot round up to 1.
    return static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Start() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    _playing = true;
    _elapsed = 0.0f;
    _emitCarry = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) _particles.clear();
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    glm::vec3 origin = t.position();
    glm::quat rot = t.rotation();
    float cone = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap of the cone.
        float cosA = 1.0f - Random01() * (1.0f - std::cos(cone));
        float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        float phi = glm::two_pi<float>() * Random01();
        glm::vec3 dir = rot * glm::vec3(sinA * std::cos(phi), cosA, sinA * std::sin(phi));
        Particle p;
        p.position = origin;
        float speed = startSpeed * (1.0f - std::clamp(startSpeedRandomness, 0.0f, 1.0f) * Random01());
        p.velocity = dir * speed;
        p.color = startColors.empty() ? glm::vec4(1.0f)
                                      : startColors[std::min(startColors.size() - 1,
                                                             static_cast<size_t>(Random01() * startColors.size()))];
        p.size = startSize;
        p.rotation = 360.0f * Random01();
        p.spin = maxSpin * (2.0f * Random01() - 1.0f);
        // The lower limit also keeps the renderer's fade, which divides by the lifetime, finite.
        p.lifetime = std::max(startLifetime, 1e-3f);
        _particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written this way round so that a NaN step is rejected along with zero and negative ones.
    if (!(dt > 0.0f)) return;
    glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.lifetime; }),
                     _particles.end());
    if (!_playing) return;
    _elapsed += dt;
    if (emissionRate > 0.0f) {
        _emitCarry += emissionRate * dt;
        int n = static_cast<int>(_emitCarry);
        // The fraction stays owed: at 20 per second and steps of 0.016 s each step adds 0.32, so
        // the fourth reaches 1.28, emits one and keeps 0.28.
        _emitCarry -= static_cast<float>(n);
        Emit(n);
    }
    if (_elapsed >= duration) {
        if (loop) {
            // The overshoot carries into the next cycle: with a duration of 1, 1.02 becomes 0.02.
            // A step spanning several cycles still gives one burst.
            _elapsed = std::fmod(_elapsed, std::max(duration, 1e-3f));
            Emit(burstCount);
        } else {
            _playing = false;
        }
    }
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace gp
