/*
 * Runs a scale animation of 1.5 s per round: two beats up to 1.1, then a half-second rest at
 * normal size. OnEnable builds it anew, and OnDisable ends it.
 */
#include "services/Heartbeat.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"

namespace gp {

void Heartbeat::OnEnable() {
    TweenManager* tm = TweenManager::current;
    if (!tm) return;
    Transform& t = transform();
    seq = tm->CreateSequence()
              .Append(DOScale(t, 1.0f, 0.3f).SetEase(Ease::OutSine))
              .Append(DOScale(t, 1.1f, 0.2f).SetEase(Ease::Linear))
              .Append(DOScale(t, 1.05f, 0.1f).SetEase(Ease::Linear))
              .Append(DOScale(t, 1.1f, 0.1f).SetEase(Ease::Linear))
              .Append(DOScale(t, 1.0f, 0.3f).SetEase(Ease::OutSine))
              .Append(DOScale(t, 1.0f, 0.5f).SetEase(Ease::Linear));  // the rest
    seq.SetLoops(-1, LoopType::Restart).SetLink(LifeToken());
}

void Heartbeat::OnDisable() {
    seq.Kill();
    DOKill(transform());
    // Must follow both kills: a stop in mid-beat would otherwise leave the element enlarged.
    transform().SetLocalScale(glm::vec3(1.0f));
}

}  // namespace gp
