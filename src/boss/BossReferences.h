#pragma once
// One boss model: its rig, its state machine and the values that make this
// giant behave as it does. Lives on the model's root.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/ModelRenderer.h"

namespace gp {

class Animator;
class Rigidbody;
class CharacterJoint;

class BossReferences : public Component {
public:
    bool canPlayHitAnim = true;
    bool canShakeScreen = true;
    bool shakeWithKillVFX = false;
    bool damageGlowWithKillVFX = false;
    std::vector<Ref<ModelRenderer>> _renderers;
    Ref<Animator> _bossAnimator;  // the state machine; "Blend" picks the variant
    int _animIndex = 0;
    bool canTriggerMaskedIdle = false;
    float maskedIdleDelay = 0;
    std::vector<Ref<GameObject>> props;
    std::vector<Ref<GameObject>> _bones;
    std::vector<Ref<Rigidbody>> _bossRbs;
    // Ragdoll joints, off while the rig is animated; switched on at the fall
    // so they join the bones in the pose they have then.
    std::vector<Ref<CharacterJoint>> _joints;
    float landingDelay = 1.0f;  // seconds
    float killDelay = 0.5f;     // seconds from the kick to the kill effect
    float delayToIdle = -1;     // seconds after the kill; -1 never
    Ref<GameObject> killFX;
    glm::vec3 rotationDuringAttack{0, -25, 0};
};

// Builds a boss model from assets/models/<resource>.json under `parent`.
// Null, with one log line naming the file, when it is missing or malformed.
// A model file without "bossReferences" builds a root with none.
GameObject* LoadBossModel(const std::string& resource, Transform* parent);

// The giant of assets/models/<resource>.json standing at rest, every part in
// the model's own frame, face and all: for pictures of him. Empty when the
// file is missing or has no bones.
std::vector<PrimitivePart> BossPictureParts(const std::string& resource);

}  // namespace gp
