#include "session/LevelLabelFade.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "session/GameManager.h"

namespace gp {

float LevelLabelFade::AlphaAfter(float secondsOfPlay) {
    return std::clamp(1.0f - (secondsOfPlay - kHoldSeconds) / kFadeSeconds, 0.0f, 1.0f);
}

void LevelLabelFade::Update() {
    const GameManager* gm = GameManager::gm;
    const bool playing = gm && gm->run.started;
    _played = playing ? _played + Time::unscaledDeltaTime() : 0.0f;
    const float alpha = AlphaAfter(_played);
    if (alpha == _alpha) return;
    if (Text* t = gameObject()->GetComponent<Text>()) {
        // Scaled relative to what was applied, so a colour set meanwhile keeps its own alpha.
        const float base = _alpha > 0.0f ? t->color.a / _alpha : 1.0f;
        t->color.a = std::clamp(base * alpha, 0.0f, 1.0f);
    }
    _alpha = alpha;
}

}  // namespace gp
