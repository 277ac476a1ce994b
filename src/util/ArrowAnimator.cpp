/*
 * Runs a pulse and a bob as endless tween sequences between enable and disable. Enabling builds
 * the loops from the public fields as they stand then, so a later change shows in the loops only
 * after the next enable. Disabling stops them and writes the rest pose, from which the next first
 * cycle starts.
 */
#include "util/ArrowAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"

namespace gp {

namespace {
constexpr float kDip = 20.0f;  // canvas units the bob overshoots below targetY
}

void ArrowAnimator::OnEnable() {
    TweenManager* tm = TweenManager::current;
    if (!tm) return;
    Transform& t = transform();
    // One cycle is 0.3 + 0.2 + 1.3 = 1.8 s, the same as the position loops (0.2 + 0.1 + 0.5 +
    // 1.0), so pulse and bob stay in step; change one length and they drift apart.
    _scaleLoop = tm->CreateSequence()
                     .Append(DOScale(t, longScale, 0.3f).SetEase(Ease::Linear))
                     .Append(DOScale(t, normalScale, 0.2f).SetEase(Ease::Linear))
                     .AppendInterval(0.7f + 0.3f + 0.3f)
                     .SetLoops(-1, LoopType::Restart)
                     .SetTarget(&t)
                     .SetLink(LifeToken());

    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    if (animateX) {
        _xLoop = tm->CreateSequence()
                     .Append(DOAnchorPosX(*rt, originalX, 0.2f).SetEase(Ease::Linear))
                     .Append(DOAnchorPosX(*rt, targetX, 0.1f).SetEase(Ease::Linear))
                     .AppendInterval(0.2f + 0.3f)
                     .Append(DOAnchorPosX(*rt, originalX, 1.0f).SetEase(Ease::Linear))
                     .SetLoops(-1, LoopType::Restart)
                     .SetTarget(rt)
                     .SetLink(LifeToken());
    }
    // With targetY = 100 the arrow goes to 80, settles at 100, waits, then glides back to
    // originalY, where the restart picks it up without a jump.
    _yLoop = tm->CreateSequence()
                 .Append(DOAnchorPosY(*rt, targetY - kDip, 0.2f).SetEase(Ease::Linear))
                 .Append(DOAnchorPosY(*rt, targetY, 0.1f).SetEase(Ease::Linear))
                 .AppendInterval(0.2f + 0.3f)
                 .Append(DOAnchorPosY(*rt, originalY, 1.0f).SetEase(Ease::Linear))
                 .SetLoops(-1, LoopType::Restart)
                 .SetTarget(rt)
                 .SetLink(LifeToken());
}

void ArrowAnimator::OnDisable() {
    _scaleLoop.Kill();
    _xLoop.Kill();
    _yLoop.Kill();
    Transform& t = transform();
    RectTransform* rt = GetComponent<RectTransform>();
    if (rt)
        DOKill(*rt);  // its Transform's tweens too
    else
        DOKill(t);
    t.SetLocalScale(glm::vec3(normalScale));
    // x is written only when its loop is in use; otherwise the current x is kept.
    if (rt) rt->anchoredPosition = {animateX ? originalX : rt->anchoredPosition.x, originalY};
}

}  // namespace gp
