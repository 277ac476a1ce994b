/*
 * Each LateUpdate measures the ring and the hole as circles in screen pixels, asks Target which
 * alpha fits, and moves the canvas group's alpha towards it by a limited step.
 */
#include "session/JoystickFade.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace gp {

float JoystickFade::Target(glm::vec2 ring, float ringRadius, glm::vec2 holeAt, float r, float fadedAlpha) {
    return glm::distance(ring, holeAt) < ringRadius + r ? fadedAlpha : 1.0f;
}

void JoystickFade::LateUpdate() {
    auto* group = gameObject()->GetComponent<CanvasGroup>();
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    GameObject* h = hole.get();
    Camera* cam = Camera::main();
    if (!group || !rt || !h || !cam) return;
    const glm::vec3 at = h->transform.position();
    const glm::vec3 centre = cam->WorldToScreenPoint(at);
    const glm::vec3 rim = cam->WorldToScreenPoint(at + glm::vec3(radius ? radius() : 0.5f, 0, 0));
    const RectTransform::Resolved frame = rt->Resolve();  // once: each resolve walks up to the canvas
    const Canvas* canvas = rt->rootCanvas();
    const glm::vec2 ring = RectTransform::LocalToScreen(frame, canvas, frame.rect().center());
    // Subtracting two mapped points half the width apart cancels the position and leaves the
    // radius in pixels.
    const float ringRadius = std::fabs(RectTransform::LocalToScreen(frame, canvas, {frame.rect().width * 0.5f, 0}).x -
                                       RectTransform::LocalToScreen(frame, canvas, {0, 0}).x);
    // A point behind the camera has no useful screen position, so the ring then heads for full
    // alpha.
    const float target =
        centre.z > 0 ? Target(ring, ringRadius, glm::vec2(centre), std::fabs(rim.x - centre.x), faded) : 1.0f;
    const float step = speed * Time::unscaledDeltaTime();
    // min and max stop the step at the target. At speed 8, going from 1 to 0.18 takes about 0.1
    // second of unscaled time.
    group->alpha =
        group->alpha < target ? std::min(target, group->alpha + step) : std::max(target, group->alpha - step);
}

}  // namespace gp
