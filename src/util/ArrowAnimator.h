#pragma once
// A pointing arrow that pulses and bobs while shown: three endless loops on
// its scale and its anchored position, stopped and put back at rest when the
// arrow is hidden.
#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"

namespace gp {

class RectTransform;

class ArrowAnimator : public Component {
public:
    // Anchored positions in canvas units, scales uniform.
    float originalY = 0.0f;
    float targetY = 0.0f;
    bool animateX = false;
    float originalX = 0.0f;
    float targetX = 0.0f;
    float normalScale = 1.0f;
    float longScale = 1.2f;
    float shortScale = 0.8f;  // not used by the loops

    void OnEnable() override;
    void OnDisable() override;

private:
    Sequence _scaleLoop;
    Sequence _xLoop;
    Sequence _yLoop;
};

}  // namespace gp
