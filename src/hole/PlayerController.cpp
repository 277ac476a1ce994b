// SKELETON: replaced by the real implementation before landing.
#include "hole/PlayerController.h"

namespace gp {

PlayerController* PlayerController::Instance = nullptr;
float PlayerController::_tempPlayerMul = 1;
void PlayerController::Awake() { if (!Instance) Instance = this; }
void PlayerController::Start() {}
void PlayerController::FixedUpdate() {}
void PlayerController::Update() {}
void PlayerController::OnDestroy() { if (Instance == this) Instance = nullptr; }
void PlayerController::OnTriggerEnter(Collider&) {}
void PlayerController::OnTriggerExit(Collider&) {}
void PlayerController::MoveHole() {}
void PlayerController::ResetMovingTimers() { timeSpentMoving = timeSpentIdle = timeSpentNotStarted = 0; }
void PlayerController::UpdateSuckableItemsState() {}
void PlayerController::UpdateSuckableItemMagnetList() {}
void PlayerController::DisableMagnet() { isMagnetActive = false; }
std::vector<SuckableItem*> PlayerController::GetAllItemsBetweenRange(float, float, bool) const { return {}; }
std::vector<SuckableItem*> PlayerController::GetAllItemsInRange(float r) const { return GetAllItemsBetweenRange(0, r, false); }
void PlayerController::AddScore(float, Weapon*) {}
void PlayerController::CheckSize() {}
void PlayerController::RefreshScale(bool) {}
void PlayerController::SetInitialScale(float) {}
void PlayerController::UpgradeScale() {}
void PlayerController::PowerUpgrade() {}
void PlayerController::AnimateSizeUpText() {}
void PlayerController::InitSkinPerks() {}
void PlayerController::SetTrialSkin(GameObject*) {}
void PlayerController::ApplyTriggerSizes(float) {}
float PlayerController::VisualScale() const { return 1; }
void PlayerController::SpendCollider(Collider&) {}

}  // namespace gp
