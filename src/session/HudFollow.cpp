/*
 * LateUpdate projects the target's centre and a point one radius along world x, turns both into
 * canvas units, and lets Place put the element above or below the rim.
 */
#include "session/HudFollow.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace gp {

glm::vec2 HudFollow::Place(glm::vec2 centre, float rimRadius) const {
    // With a rim radius of 50, a gap of 10 puts the element 60 above the centre and a gap of -10
    // puts it 60 below.
    return centre + glm::vec2(0.0f, rimGap >= 0 ? rimRadius + rimGap : -(rimRadius - rimGap));
}

void HudFollow::LateUpdate() {
    GameObject* t = target.get();
    Camera* cam = Camera::main();
    RectTransform* rt = gameObject()->GetComponent<RectTransform>();
    Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
    if (!t || !cam || !canvas) return;
    const glm::vec3 at = t->transform.position();
    const glm::vec3 centre = cam->WorldToScreenPoint(at);
    if (centre.z <= 0) return;  // behind the camera
    const float r = radius ? radius() : t->transform.lossyScale().x * 0.5f;
    const glm::vec3 rim = cam->WorldToScreenPoint(at + glm::vec3(r, 0, 0));
    const float k = canvas->scaleFactor();
    if (k <= 0) return;
    rt->SetPosition(Place(glm::vec2(centre) / k, std::fabs(rim.x - centre.x) / k));
}

}  // namespace gp
