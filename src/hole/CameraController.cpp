/*
 * Zooms slide the camera along the line from its parent to itself, either as steps (animated by
 * ZoomOut, at once by InstantZoomOut) or as the button's toggle between near and far. Each move
 * adds to the current local position, so zooms stack on one another. The toggle state is saved,
 * and Start replays it through the same button code.
 */
#include "hole/CameraController.h"

#include <string>

#include "platform/render/Camera.h"
#include "platform/tween/Shortcuts.h"
#include "services/GameAnalytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"

namespace gp {

void CameraController::Awake() {
    camera = GetComponent<Camera>();
}

void CameraController::Start() {
    if (SaveManager::LoadInt(KEY_ZOOM, 0) != 1) return;
    // Re-apply the stored button zoom at once; the button logic does the rest.
    isInit = true;
    // The button code flips this to true, so a stored 1 moves outwards; isInit turns that move
    // into a jump.
    isZoomedOut = false;
    ZoomOutButton();
    isInit = false;
}

glm::vec3 CameraController::Direction() const {
    const Transform& t = transform();
    glm::vec3 pivot = t.parent() ? t.parent()->position() : glm::vec3(0);
    // Measured in world space but added to a local position by the zooms, so the parent has to
    // stay unrotated and unscaled for the two to agree.
    glm::vec3 d = t.position() - pivot;
    float len = glm::length(d);
    return len > 1e-5f ? d / len : glm::vec3(0);
}

void CameraController::ZoomOut(bool flag, bool useBoostedZoomFactor) {
    StartRoutine(ZoomStep(flag, useBoostedZoomFactor));
}

Routine CameraController::ZoomStep(bool flag, bool boosted) {
    float m = boosted ? boostedZoomOutMag : zoomOutMag;
    // With the default sizes a large step is 0.2 * 7.5 = 1.5 units, or 0.15 * 7.5 = 1.125 when
    // boosted.
    float k = flag ? kLargeStepFactor : 1.0f;
    // Overlapping steps each aim from wherever the camera is now.
    glm::vec3 target = transform().localPosition() + Direction() * m * k;
    Tween tw = DOLocalMove(transform(), target, kZoomSeconds).SetEase(Ease::Linear);
    if (!tw.IsActive()) transform().SetLocalPosition(target);  // no tween runtime: jump
    co_await NextFrame();
}

void CameraController::InstantZoomOut(bool useBoostedZoomFactor) {
    float m = useBoostedZoomFactor ? boostedZoomOutMag : zoomOutMag;
    transform().SetLocalPosition(transform().localPosition() + Direction() * m);
}

void CameraController::ZoomOutButton() {
    if (isZooming) return;
    isZooming = true;

    GameManager* gm = GameManager::gm;
    std::string name = (gm && gm->run.started) ? "Gameplay:Level_" : "Menu:Level_";
    name += std::to_string(gm ? gm->run.visualLevelNumber : 1);
    name += ":Attempt_" + std::to_string(gm ? gm->LevelAttempts() : SaveManager::LoadInt(GameManager::KEY_LEVELATTEMPTS, 1));
    // Read before the flip below, so the suffix names the move about to be made.
    name += isZoomedOut ? ":ZoomIn" : ":ZoomOut";
    GameAnalytics::Design(name);

    isZoomedOut = !isZoomedOut;
    SaveManager::SaveInt(KEY_ZOOM, isZoomedOut ? 1 : 0);

    glm::vec3 dir = isZoomedOut ? Direction() : -Direction();
    glm::vec3 target = transform().localPosition() + dir * zoomOutButtonMag;
    if (isInit) {
        transform().SetLocalPosition(target);
        isZooming = false;
        return;
    }
    // OnKill also runs after completion, so a killed zoom never locks the button.
    Ref<CameraController> self(this);
    Tween tw = DOLocalMove(transform(), target, kZoomSeconds).SetEase(Ease::Linear).OnKill([self] {
        if (CameraController* c = self.get()) c->isZooming = false;
    });
    if (!tw.IsActive()) {
        transform().SetLocalPosition(target);
        isZooming = false;
    }
}

}  // namespace gp
