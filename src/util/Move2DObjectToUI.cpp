/*
 * Starts a one-shot flight as a tween sequence: SetTarget shows the object, resets its scale, then
 * queues the optional burst and the move. Durations are drawn per flight and do not depend on
 * distance, so a farther target means a faster move.
 */
#include "util/Move2DObjectToUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"

namespace gp {

namespace {
constexpr float kBurstReach = 200.0f;  // canvas units either way
}

glm::vec3 Move2DObjectToUI::LocalPosition() const {
    if (RectTransform* rt = GetComponent<RectTransform>()) return glm::vec3(rt->localPosition(), 0.0f);
    return transform().localPosition();
}

void Move2DObjectToUI::SetTarget(const glm::vec3& target, bool canBurst, std::function<void()> callback,
                                 bool canRotate) {
    _target = target;
    _callback = std::move(callback);
    gameObject()->SetActive(true);

    Transform& t = transform();
    t.SetLocalScale(glm::vec3(1.0f));
    // Whole degrees from 0 to 359; without canRotate the angle of an earlier flight stays.
    if (canRotate) t.SetLocalRotation(Transform::Euler({0.0f, 0.0f, static_cast<float>(Random::Range(0, 360))}));

    glm::vec3 burst = LocalPosition();
    // From (100, 50) the burst point lies anywhere in x -100 to 300 and y -150 to 250.
    burst.x += Random::Range(-kBurstReach, kBurstReach);
    burst.y += Random::Range(-kBurstReach, kBurstReach);
    burst.z = 0.0f;

    TweenManager* tm = TweenManager::current;
    if (!tm) return;
    RectTransform* rt = GetComponent<RectTransform>();
    auto moveTo = [&](const glm::vec3& to, float duration) {
        // A canvas element moves in x and y only; the target's z counts just for a plain
        // Transform.
        return rt ? DOLocalMove(*rt, glm::vec2(to), duration) : DOLocalMove(t, to, duration);
    };
    Sequence seq = tm->CreateSequence();
    if (canBurst)
        seq.Append(moveTo(burst, Random::Range(_burstSpeedMin, _burstSpeedMax)).SetEase(Ease::OutBack));
    seq.Append(moveTo(_target, Random::Range(_moveSpeedMin, _moveSpeedMax)).SetEase(Ease::Linear));
    // Each flight calls back its own callback, even if another flight started since.
    std::function<void()> done = _callback;
    seq.SetTarget(rt ? static_cast<const void*>(rt) : &t).SetLink(LifeToken()).OnComplete([done] {
        if (done) done();
    });
}

}  // namespace gp
