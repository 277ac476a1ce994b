/*
 * One endless routine, started on enable and stopped on disable, walks the sprite names and writes
 * each to whichever of the two targets is still there. It reads the list, speed and delay afresh
 * at each step, so the setters take effect without a restart.
 */
#include "util/SpriteAnimator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace gp {

void SpriteAnimator::SetTargetImage(Image* image) { _targetImage = image; }
void SpriteAnimator::SetTargetRenderer(SpriteRenderer* renderer) { _targetRenderer = renderer; }

void SpriteAnimator::OnEnable() { _routine = StartRoutine(Animate()); }

void SpriteAnimator::OnDisable() {
    if (_routine) StopRoutine(_routine);
    _routine = 0;
}

bool SpriteAnimator::SpeedUsable() const { return std::isfinite(_speed) && _speed > 0.0f; }

void SpriteAnimator::Show(const std::string& sprite) {
    if (Image* image = _targetImage.get()) image->sprite = sprite;
    if (SpriteRenderer* renderer = _targetRenderer.get()) renderer->sprite = sprite;
}

Routine SpriteAnimator::Animate() {
    for (;;) {
        // An empty list parks the routine here until names arrive, instead of cycling through the
        // delay.
        if (_sprites.empty()) co_await Until([this] { return !_sprites.empty(); });
        // The list may change while we wait: re-check the bound every frame shown.
        for (size_t i = 0; i < _sprites.size(); ++i) {
            Show(_sprites[i]);
            if (!SpeedUsable()) {
                Log::Warning("SpriteAnimator '" + gameObject()->name + "': speed " + std::to_string(_speed) +
                             " is not a positive number; paused on the current sprite");
                co_await Until([this] { return SpeedUsable(); });
            }
            // Reached only with a finite speed above zero, so the division holds: 10 gives 0.1
            // seconds.
            co_await Seconds(1.0 / static_cast<double>(_speed));
        }
        co_await Seconds(_delay);
    }
}

}  // namespace gp
