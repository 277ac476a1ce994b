/*
 * Runs a loop while the component is enabled: wait, play one of two short tween sequences picked
 * at random, wait for its end, repeat.
 */
#include "rewards/TreasureChestAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"

namespace gp {

void TreasureChestAnimator::OnEnable() {
    if (!TweenManager::current) return;
    _isAnimating = true;
    StartRoutine(Wobble());
}

// The tweens are killed before the reset; one still running would move the chest off its rest pose
// again.
void TreasureChestAnimator::OnDisable() {
    _isAnimating = false;
    StopAllRoutines();
    _sequence.Kill();
    Transform& t = gameObject()->transform;
    DOKill(t);
    t.SetLocalScale(glm::vec3(1));
    t.SetLocalEulerAngles({0, 0, 0});
}

Routine TreasureChestAnimator::Wobble() {
    // Drawn once per enabling, so each chest keeps its own rhythm: a delay of 1 gives 0.5 to 1.5
    // seconds.
    const float wait = _delay + Random::Range(-0.5f, 0.5f);
    while (_isAnimating) {
        co_await Seconds(wait);
        TweenManager* tm = TweenManager::current;
        if (!tm) co_return;
        Transform& t = gameObject()->transform;
        _sequence = tm->CreateSequence();
        if (Random::Range(1, 102) <= 50) {
            // The last two steps both rest at zero; six steps take 0.9 seconds, as the three
            // squish steps do.
            for (float z : {-3.0f, 3.0f, 3.0f, -3.0f, 0.0f, 0.0f})
                _sequence.Append(DOLocalRotate(t, {0, 0, z}, 0.15f).SetEase(Ease::OutSine));
        } else {
            for (glm::vec2 s : {glm::vec2(0.95f, 1.05f), glm::vec2(1.05f, 0.95f), glm::vec2(1, 1)})
                _sequence.Append(DOScale(t, {s.x, s.y, 1}, 0.3f).SetEase(Ease::OutSine));
        }
        _sequence.SetLink(LifeToken());
        co_await Until([this] { return !_sequence.IsActive(); });
    }
}

}  // namespace gp
