/*
 * Flies a pooled projectile along an arc and ends the flight in one of two ways. Shoot resets the
 * flags and the pose, Fly starts the tweens a frame later, and then either the arc completes and
 * the object shrinks away, or a trigger hit swaps it for the impact effect. Whichever comes first
 * sets _returning, which shuts out the other, and both lead to Despawn.
 */
#include "march/WeaponTrail.h"

#include "march/MarchMath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/ObjectPool.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"

namespace gp {

void WeaponTrail::Shoot(Transform& target, const std::string& enemyTag, int targetID) {
    targetNo = targetID;
    enemyGiantTag = enemyTag;
    _inFlight = true;
    _returning = false;
    _despawned = false;
    for (TrailRenderer* t : gameObject()->GetComponentsInChildren<TrailRenderer>(true)) t->startWidth = trailWidth;
    transform().SetLocalEulerAngles(initialRotationAngle);
    transform().SetLocalScale(initialScale);
    glm::vec3 aim = target.position() + glm::vec3(Random::Range(-0.05f, 0.05f), Random::Range(-0.05f, 0.05f), 0);
    // Started on the next frame, once the pool has placed us.
    DelayedCall(0, [self = Ref<WeaponTrail>(this), aim] {
        if (WeaponTrail* w = self.get()) w->Fly(aim);
    }).SetTarget(&transform());
}

void WeaponTrail::Fly(glm::vec3 to) {
    // A hit can come between Shoot and this delayed call; the flight is then already over and no
    // tween may start.
    if (_returning) return;
    Transform& t = transform();
    DOLocalRotate(t, finalRotationAngle, 0.7f).SetEase(Ease::Linear);
    DOScale(t, finalScale, 0.7f).SetDelay(0.3f).SetEase(Ease::Linear);
    glm::vec3 from = t.position();
    float height = Random::Range(0.01f, 0.2f);
    Ref<WeaponTrail> self(this);
    // A miss takes 0.8 s of arc, 0.5 s of shrinking and 0.8 s of waiting, so Despawn comes about
    // 2.1 s after Fly.
    DOVirtualFloat(0, 1, 0.8f, [self, from, to, height](float k) {
        if (WeaponTrail* w = self.get()) w->transform().SetPosition(MarchMath::ArcPoint(from, to, height, k));
    })
        .SetEase(Ease::Linear)
        .SetTarget(&t)
        .OnComplete([self] {
            WeaponTrail* w = self.get();
            if (!w || w->_returning) return;
            w->_inFlight = false;
            w->_returning = true;
            DOScale(w->transform(), 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete([self] {
                if (WeaponTrail* x = self.get()) x->Invoke("Despawn", 0.8f, [x] { x->Despawn(); });
            });
        });
    if (t.childCount() > 0) {
        Transform& body = *t.GetChild(0);
        // The delay of 0.1 s and two swings of 0.35 s make 0.8 s, so the sideways sway is back at
        // its start as the arc ends.
        DOLocalMoveX(body, Random::Range(-0.2f, 0.2f), 0.35f).SetDelay(0.1f).SetLoops(2, LoopType::Yoyo);
    }
}

void WeaponTrail::OnTriggerEnter(Collider& other) {
    if (other.gameObject()->CompareTag("EnemyGiant")) SpawnImpactVFX();
}

void WeaponTrail::SpawnImpactVFX() {
    if (_returning || !_inFlight) return;
    _inFlight = false;
    _returning = true;
    StopMotion();
    gameObject()->SetActive(false);
    if (GameObject* fx = impactVFX.get()) {
        // Detached first, because a child of the inactive projectile would stay hidden.
        fx->transform.SetParent(nullptr, true);
        fx->transform.SetLocalScale(glm::vec3(impactScale));
        fx->SetActive(true);
    }
    // The projectile is inactive now, so its own invokes would not run.
    Ref<WeaponTrail> self(this);
    DelayedCall(1.0f, [self] {
        if (WeaponTrail* w = self.get()) w->Despawn();
    });
}

void WeaponTrail::Despawn() {
    if (_despawned) return;
    _despawned = true;
    if (GameObject* fx = impactVFX.get()) {
        fx->transform.SetParent(&transform(), true);
        DOScale(fx->transform, 0.0f, 0.2f).SetEase(Ease::Linear);
    }
    // The 0.2 s given to the pool equals the effect's shrink above.
    if (ObjectPool* pool = ObjectPool::instance) pool->Despawn(gameObject(), 0.2f);
}

// Fly tweens two transforms, the root and its first child, so both have to be killed.
void WeaponTrail::StopMotion() {
    DOKill(transform());
    if (transform().childCount() > 0) DOKill(*transform().GetChild(0));
}

void WeaponTrail::OnDisable() { StopMotion(); }
void WeaponTrail::OnDestroy() { StopMotion(); }

}  // namespace gp
