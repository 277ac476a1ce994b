/*
 * Declares stateless ray, overlap, gravity and layer-collision calls, so callers need no world
 * pointer.
 */
#pragma once
// Static entry points on the current PhysicsWorld. Without a world they log
// once and answer "nothing".
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsTypes.h"

namespace gp {

class Physics {
public:
    static constexpr int AllLayers = ~0;
    // Masks hold one bit per layer, so this is layer 2 (value 4), not the number 2. The default
    // ray mask is its complement.
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // To receive the hit, a caller must pass distance and mask explicitly; the overload below only
    // answers yes or no.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                        RaycastHit& hit);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers);
    // Box sizes are half-extents, and the default quaternion, w first, is no rotation. Overlaps
    // default to AllLayers, so unlike default rays they include layer 2.
    static std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                             const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                             int layerMask = AllLayers);
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask = AllLayers);
};

}  // namespace gp
