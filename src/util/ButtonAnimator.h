#pragma once
// Press feedback and click gate of a button. A press squeezes the button and
// runs the button's actions once it has sprung back, 0.1 s after the press;
// a button that cannot be clicked shakes instead and runs nothing.
// Game code puts a button's actions in OnClickEvents(), not in Button::onClick.
#include <cstdint>
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace gp {

class Button;

class ButtonAnimator : public Component {
public:
    bool canBeClicked = true;

    // Actions run after a successful press.
    Event<>& OnClickEvents() { return _onClickEvents; }
    // What is animated; the own transform when unset. Re-reads the rest scale.
    void SetButtonTransform(Transform* t);
    Transform& buttonTransform() const;
    float originalScale() const { return _originalScale; }

    // Listens to the Button on this object, dropping an earlier registration
    // of itself first, so calling it twice never runs the actions twice.
    void RegisterWithButton();
    // What the button's click calls.
    void OnPress();

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<GameObject> _buttonTransform;  // owner of the animated transform
    Event<> _onClickEvents;
    float _originalScale = 1.0f;  // x-scale when created
    Ref<Button> _button;
    uint64_t _listenerId = 0;
};

}  // namespace gp
