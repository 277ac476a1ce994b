/*
 * Turns a button's click into a tween and, when clicking is allowed, into the button's actions.
 * Awake reads the rest scale and hooks OnPress to the Button; OnPress then picks squeeze or shake,
 * and the end of the squeeze invokes _onClickEvents.
 */
#include "util/ButtonAnimator.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"

namespace gp {

namespace {
constexpr float kSqueeze = 0.9f;
constexpr float kHalfPress = 0.05f;  // seconds down, then as many back up
constexpr float kShakeAngle = 5.0f;  // degrees either side about Z
constexpr int kShakePlays = 3;
}  // namespace

void ButtonAnimator::Awake() {
    // Only x is kept, and the squeeze applies it to the whole scale: at 1.2 the button goes to
    // 1.08 and back to 1.2.
    _originalScale = buttonTransform().localScale().x;
    RegisterWithButton();
}

void ButtonAnimator::OnDestroy() {
    if (Button* b = _button.get()) b->onClick.Remove(_listenerId);
    _button.reset();
}

Transform& ButtonAnimator::buttonTransform() const {
    GameObject* go = _buttonTransform.get();
    return go ? go->transform : transform();
}

void ButtonAnimator::SetButtonTransform(Transform* t) {
    _buttonTransform = t ? t->gameObject() : nullptr;
    _originalScale = buttonTransform().localScale().x;
}

void ButtonAnimator::RegisterWithButton() {
    // Must come before _button and _listenerId are overwritten, since they identify the old
    // listener.
    if (Button* old = _button.get()) old->onClick.Remove(_listenerId);
    _button = GetComponent<Button>();
    Button* b = _button.get();
    if (!b) return;
    b->squeezeOnPress = false;  // this squeeze after the click replaces the toolkit's
    Ref<ButtonAnimator> self(this);
    _listenerId = b->onClick.Add(this, [self] {
        if (ButtonAnimator* a = self.get()) a->OnPress();
    });
}

void ButtonAnimator::OnPress() {
    TweenManager* tm = TweenManager::current;
    Transform& t = buttonTransform();
    DOKill(t);
    if (!tm) return;
    Ref<ButtonAnimator> self(this);
    if (canBeClicked) {
        tm->CreateSequence()
            .Append(DOScale(t, kSqueeze * _originalScale, kHalfPress).SetEase(Ease::Linear))
            .Append(DOScale(t, _originalScale, kHalfPress).SetEase(Ease::Linear))
            .SetTarget(&t)
            .SetLink(LifeToken())
            .OnComplete([self] {
                // canBeClicked is not read again here, so clearing it during the squeeze does not
                // cancel the actions.
                if (ButtonAnimator* a = self.get()) a->_onClickEvents.Invoke();
            });
        return;
    }
    t.SetLocalRotation(Transform::Euler({0.0f, 0.0f, -kShakeAngle}));
    Transform* p = &t;
    // Three yoyo plays run from -5 to 5, back to -5 and to 5 again in 0.15 s, so the shake ends
    // tilted and the completion has to level it.
    DOLocalRotate(t, {0.0f, 0.0f, kShakeAngle}, kHalfPress)
        .SetEase(Ease::Linear)
        .SetLoops(kShakePlays, LoopType::Yoyo)
        .OnComplete([p] { p->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)); });
}

}  // namespace gp
