#pragma once
// The chest button's idle wobble: every second or so a shake or a squish,
// so a ready chest draws the eye.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/tween/Sequence.h"

namespace gp {

class TreasureChestAnimator : public Component {
public:
    float _delay = 1;
    bool IsAnimating() const { return _isAnimating; }
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Wobble();
    Sequence _sequence;
    bool _isAnimating = false;
};

}  // namespace gp
