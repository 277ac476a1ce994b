#pragma once
// An enemy on the march path: a standing figure until it dies, by shattering
// (a break effect left standing in its place) or by a ragdoll fall on real
// joints that ends in a splash. Immune enemies cannot be killed.
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace gp {

class Animator;
class MeshRenderer;
class Rigidbody;

class EnemyStickman : public Component {
public:
    glm::vec3 _splashScale{1.0f};
    Ref<GameObject> breakVfx, _impostor, _ragdoll;
    std::vector<Ref<Rigidbody>> _rbs;
    Ref<Animator> _animator;
    Ref<MeshRenderer> _renderer;
    Material _aliveMat, _deadMat;
    bool isAlive = false;
    bool isImmune = false;

    void Start() override;
    void OnDestroy() override;

    void ShatterTarget();
    void Kill(const glm::vec3& direction, float force, float delay, bool showRagdoll);
    void KnockTarget();
    void StartRagdoll(const glm::vec3& direction, float force, float delay, bool showRagdoll);
    void ToggleRagdoll(bool state, glm::vec3 dir, float force, bool showRagdoll);
    void Reset();

private:
    Routine SpawnRagdoll(glm::vec3 direction, float force, float delay, bool showRagdoll);
    Routine CheckToDestroy();
    bool _gone = false;  // shattered or splashed: a second death does nothing
};

// Bone positions of a ragdoll figure; copies a live pose onto a fresh ragdoll.
class Ragdoll : public Component {
public:
    std::vector<Ref<GameObject>> _bones;
    GameObject* SpawnRagdoll(Transform& target, const std::vector<Transform*>& targetBones,
                             const glm::vec3& forceDirection, float forceValue);
    void AlignBones(const std::vector<Transform*>& targetBones, const glm::vec3& direction, float power);
};

}  // namespace gp
