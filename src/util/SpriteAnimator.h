#pragma once
// Frame-by-frame sprite animation on a UI image and/or a sprite renderer:
// each sprite for 1 / speed seconds, then the last one held for `delay`
// seconds more, over and over while enabled. Disabling stops it where it is;
// enabling starts again from the first sprite.
// A speed that is not a positive number pauses on the current sprite (one
// warning) until a usable speed is set; an empty list shows nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace gp {

class Image;
class SpriteRenderer;

class SpriteAnimator : public Component {
public:
    void SetTargetImage(Image* image);
    void SetTargetRenderer(SpriteRenderer* renderer);
    void SetSprites(std::vector<std::string> sprites) { _sprites = std::move(sprites); }
    void SetSpeed(float framesPerSecond) { _speed = framesPerSecond; }
    void SetDelay(float seconds) { _delay = seconds; }
    const std::vector<std::string>& sprites() const { return _sprites; }
    float speed() const { return _speed; }
    float delay() const { return _delay; }

    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Animate();
    bool SpeedUsable() const;
    void Show(const std::string& sprite);

    Ref<Image> _targetImage;
    Ref<SpriteRenderer> _targetRenderer;
    std::vector<std::string> _sprites;
    float _speed = 10.0f;  // frames per second
    float _delay = 0.0f;   // seconds the last frame is held for
    uint64_t _routine = 0;
};

}  // namespace gp
