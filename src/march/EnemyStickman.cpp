/*
 * Ends march enemies in one of two ways and poses the bones of ragdoll copies. Kill shatters the
 * figure at once, while StartRagdoll waits, swaps the standing figure for jointed bodies, pushes
 * them and then leaves a splash. Both ways meet in _gone, set in the same call that destroys the
 * object, so whichever comes first wins and the other returns early. Ragdoll works apart from
 * this: it copies a live pose bone by bone onto a new instance.
 */
#include "march/EnemyStickman.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/Prefabs.h"
#include "platform/tween/Shortcuts.h"
#include "economy/CurrencyManager.h"
#include "session/GameManager.h"

namespace gp {

namespace {
void SetMaterial(MeshRenderer* r, const Material& m) {
    if (r) r->material = m;
}
}  // namespace

void EnemyStickman::Start() { isAlive = true; }

void EnemyStickman::OnDestroy() { StopAllRoutines(); }

void EnemyStickman::ShatterTarget() {
    if (_gone) return;
    _gone = true;
    if (GameObject* imp = _impostor.get()) imp->SetActive(false);
    if (GameObject* fx = breakVfx.get()) {
        // The effect is detached before the object is destroyed; as a child it would go with it.
        fx->transform.SetParent(nullptr, true);
        fx->SetActive(true);
    }
    GameObject::Destroy(gameObject());
}

void EnemyStickman::Kill(const glm::vec3&, float, float, bool) {
    if (isImmune) return;
    isAlive = false;
    ShatterTarget();
}

void EnemyStickman::KnockTarget() {
    GameManager* gm = GameManager::gm;
    if (gm && gm->diamondManager) {
        GameObject* fx = breakVfx.get();
        gm->diamondManager->SpawnCoins3D(fx ? fx->transform.position() : transform().position(), 1);
    }
    if (GameObject* imp = _impostor.get()) DOLocalRotate(imp->transform, {0, 0, 0}, 0.08f).SetEase(Ease::Linear);
}

void EnemyStickman::StartRagdoll(const glm::vec3& direction, float force, float delay, bool showRagdoll) {
    StartRoutine(SpawnRagdoll(direction, force, delay, showRagdoll));
}

Routine EnemyStickman::SpawnRagdoll(glm::vec3 direction, float force, float delay, bool showRagdoll) {
    co_await Seconds(delay);
    // Immunity is tested after the delay, so an enemy that became immune during the wait stays
    // standing.
    if (isImmune) {
        isAlive = true;
        co_return;
    }
    force = force * 2 + static_cast<float>(Random::Range(-5, 5));
    direction.x += Random::Range(-0.2f, 0.2f);
    if (showRagdoll) {
        if (GameObject* imp = _impostor.get()) imp->SetActive(false);
        if (GameObject* rd = _ragdoll.get()) rd->SetActive(true);
        SetMaterial(_renderer.get(), _deadMat);
    }
    co_await NextFrame();
    ToggleRagdoll(true, direction, force, showRagdoll);
}

void EnemyStickman::ToggleRagdoll(bool state, glm::vec3 dir, float force, bool showRagdoll) {
    if (_gone) return;
    if (showRagdoll) {
        for (auto& ref : _rbs) {
            Rigidbody* rb = ref.get();
            if (!rb) continue;
            rb->SetIsKinematic(!state);
            if (state) {
                // The random shift adds up from body to body, as force is not reset in the loop.
                // With force at 20 a body gets 39 times dir.
                force += static_cast<float>(Random::Range(-2, 2));
                rb->AddForce(dir * 1.3f * (force * 1.5f), ForceMode::Impulse);
            }
        }
        // The animator would otherwise keep writing the pose that physics now drives.
        if (Animator* a = _animator.get()) a->SetEnabled(!state);
        StartRoutine(CheckToDestroy());
        return;
    }
    _gone = true;
    if (ObjectPool* pool = ObjectPool::instance) {
        if (GameObject* s = pool->Spawn("Splash_NPC", transform().position() + glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0)))
            pool->Despawn(s, 2);
    }
    GameObject::Destroy(gameObject());
}

Routine EnemyStickman::CheckToDestroy() {
    co_await Seconds(0.5);
    if (_gone) co_return;
    _gone = true;
    glm::vec3 at = transform().position();
    // The push moved the bodies and not this object, so the splash goes to the first body; without
    // one it stays at the object's own position.
    if (!_rbs.empty() && _rbs.front()) at = _rbs.front()->transform().position();
    if (ObjectPool* pool = ObjectPool::instance) {
        if (GameObject* s = pool->Spawn("Splash_NPC", at, glm::quat(1, 0, 0, 0))) {
            s->transform.SetLocalScale(_splashScale);
            s->transform.SetParent(nullptr, true);
            pool->Despawn(s, 2);
        }
    }
    GameObject::Destroy(gameObject());
}

void EnemyStickman::Reset() {
    SetMaterial(_renderer.get(), _aliveMat);
    ToggleRagdoll(false, glm::vec3(0), 0, false);
}

GameObject* Ragdoll::SpawnRagdoll(Transform& target, const std::vector<Transform*>& targetBones,
                                  const glm::vec3& forceDirection, float forceValue) {
    // The object's own name doubles as the prefab name, so it has to be one Prefabs knows;
    // otherwise the result is null.
    GameObject* copy = Prefabs::Instantiate(gameObject()->name, target.position(), target.rotation());
    if (!copy) return nullptr;
    if (Ragdoll* r = copy->GetComponent<Ragdoll>()) r->AlignBones(targetBones, forceDirection, forceValue);
    return copy;
}

void Ragdoll::AlignBones(const std::vector<Transform*>& targetBones, const glm::vec3& direction, float power) {
    float len = glm::length(direction);
    // A direction of almost no length becomes zero, since dividing by that length would give NaN
    // or a wild direction.
    glm::vec3 dir = len > 0.00001f ? direction / len : glm::vec3(0);
    // Bones pair up by index, so both lists need the same order; extra bones in the longer one are
    // left alone.
    for (size_t i = 0; i < _bones.size() && i < targetBones.size(); ++i) {
        GameObject* bone = _bones[i].get();
        if (!bone || !targetBones[i]) continue;
        bone->transform.SetPosition(targetBones[i]->position());
        bone->transform.SetRotation(targetBones[i]->rotation());
        if (power != 0)
            if (Rigidbody* rb = bone->GetComponent<Rigidbody>()) rb->AddForce(dir * power, ForceMode::Impulse);
    }
}

}  // namespace gp
