#pragma once
// A pooled projectile with trails: arcs to an aim point, turning and scaling
// on the way, bursts into its impact effect on touching the giant, and goes
// back to the pool exactly once however many things it touches.
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

class WeaponTrail : public Component {
public:
    Ref<GameObject> impactVFX;
    float impactScale = 1;
    std::string enemyGiantTag;
    int targetNo = 0;
    float trailWidth = 0.3f;
    glm::vec3 initialRotationAngle{0.0f}, finalRotationAngle{0.0f};
    glm::vec3 initialScale{1.0f}, finalScale{1.0f};
    int level = 1;

    void Shoot(Transform& target, const std::string& enemyTag, int targetID);
    void SpawnImpactVFX();
    void Despawn();
    void OnTriggerEnter(Collider& other) override;
    void OnDisable() override;
    void OnDestroy() override;

    bool inFlight() const { return _inFlight; }
    bool returning() const { return _returning; }

private:
    void StopMotion();
    void Fly(glm::vec3 to);
    bool _inFlight = false;
    bool _returning = false;   // the way back to the pool has begun: hits and misses are ignored
    bool _despawned = false;   // Despawn ran for this flight
};

}  // namespace gp
