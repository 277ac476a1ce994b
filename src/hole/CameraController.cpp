// SKELETON: replaced by the real implementation before landing.
#include "hole/CameraController.h"

namespace gp {

void CameraController::Awake() {}
void CameraController::Start() {}
void CameraController::ZoomOut(bool, bool) {}
void CameraController::InstantZoomOut(bool) {}
void CameraController::ZoomOutButton() {}
glm::vec3 CameraController::Direction() const { return glm::vec3(0); }
Routine CameraController::ZoomStep(bool, bool) { co_return; }
Routine CameraController::ButtonZoom(bool) { co_return; }

}  // namespace gp
