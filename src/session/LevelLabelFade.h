#pragma once
// The level's "LEVEL n" and "ATTEMPT" labels greet the player on the start
// screen and then clear the field: a moment after play starts they fade
// out, and they come back when the next level's start screen does.
#include "platform/core/Component.h"

namespace gp {

class LevelLabelFade : public Component {
public:
    static constexpr float kHoldSeconds = 0.8f;  // read once more as play begins
    static constexpr float kFadeSeconds = 0.4f;

    void Update() override;
    // 1 until kHoldSeconds into play, then down to 0 over kFadeSeconds.
    static float AlphaAfter(float secondsOfPlay);

private:
    float _played = 0.0f;
    float _alpha = 1.0f;  // the share of the label's own alpha last applied
};

}  // namespace gp
