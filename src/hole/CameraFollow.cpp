// SKELETON: replaced by the real implementation before landing.
#include "hole/CameraFollow.h"

namespace gp {

CameraFollow* CameraFollow::Instance = nullptr;
bool CameraFollow::isCameraZoomingOut = false;
void CameraFollow::Awake() { if (!Instance) Instance = this; }
void CameraFollow::Start() {}
void CameraFollow::LateUpdate() {}
void CameraFollow::OnDestroy() { if (Instance == this) Instance = nullptr; }
void CameraFollow::UpdateOffset() {}

}  // namespace gp
