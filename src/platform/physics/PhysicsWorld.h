#pragma once
// The rigid-body world of one game, owned by the host. The host calls Step
// once per fixed step from Engine::physicsStep; bodies, colliders and joints
// are components that join the world when enabled and leave it when
// disabled or destroyed, so unloading a scene empties it. Create the world
// before the scene objects it should simulate.
//
// While Step runs the world is locked: no component may be added, removed or
// rebuilt (asserted). Trigger enter/exit events are collected during the step
// and dispatched after it, once the world is unlocked. A collider that is
// disabled, deactivated or destroyed leaves every trigger silently: no exit
// event is sent for it, and no event ever names a collider that is gone.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsTypes.h"

namespace gp {

class PhysicsWorldImpl;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    static PhysicsWorld* current;

    // One step of dt seconds: sync static and kinematic bodies from their
    // Transforms, simulate, write dynamic poses back, then trigger events.
    void Step(float dt);
    bool IsLocked() const;

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);  // m/s², default (0, -9.81, 0)

    // 32 layers; a body collides as the layer of its Rigidbody's object (or
    // its collider's object when static). All pairs collide by default.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // The hole: dynamic bodies on holeLayer do not touch ground colliders
    // inside this horizontal circle, and touch no ground at all once their
    // centre is below groundY. Set it every step the hole moves.
    void SetHoleOpening(const glm::vec2& centerXZ, float radius, float groundY);
    void ClearHoleOpening();
    int holeLayer = 6;

    // Queries see colliders as of the last step (plus ones added since).
    // layerMask tests each collider's own object layer.
    bool queriesHitTriggers = true;
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                 RaycastHit& hit);
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                       int layerMask);  // nearest first
    std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& rotation, int layerMask);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask);

    // Bodies and triggers currently simulated (for tests and statistics).
    size_t ObjectCount() const;
    // Wall seconds spent inside Bullet itself, summed over every step: the
    // simulation and the broad-phase refit of moved static colliders (no sync,
    // no triggers). Benchmarks weigh the frame against it.
    double SimulationSeconds() const;
    double StaticRefitSeconds() const;  // the refit part of SimulationSeconds
    long long SimulationSteps() const;

private:
    friend class Rigidbody;
    friend class Collider;
    friend class Joint;
    PhysicsWorldImpl& impl() { return *_impl; }
    std::unique_ptr<PhysicsWorldImpl> _impl;
};

}  // namespace gp
