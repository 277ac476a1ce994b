// The offers' entry points that buttons and other code call on the session;
// LevelOffers does the work.
#include "session/GameManager.h"
#include "session/LevelOffers.h"

namespace gp {

void GameManager::ShowBossLevelClaimPanel() {
    if (LevelOffers* o = offers.get()) o->ShowBossLevelClaimPanel();
}
void GameManager::BossLevelClaimClicked() {
    if (LevelOffers* o = offers.get()) o->BossLevelClaimClicked();
}
void GameManager::BossLevelNoThanksClicked() {
    if (LevelOffers* o = offers.get()) o->BossLevelNoThanksClicked();
}
void GameManager::AnimateBossLevelBanner() {
    if (LevelOffers* o = offers.get()) o->AnimateBossLevelBanner();
}
void GameManager::AnimateBonusLevelBanner() {
    if (LevelOffers* o = offers.get()) o->AnimateBonusLevelBanner();
}
void GameManager::SetTrialSkin() {
    if (LevelOffers* o = offers.get()) o->SetTrialSkin();
}
void GameManager::CheckTrialSkin() {
    if (LevelOffers* o = offers.get()) o->CheckTrialSkin();
}
void GameManager::ShowResultScreen(const RoundResult& result) {
    if (LevelOffers* o = offers.get()) o->ShowResultScreen(result);
}
void GameManager::TrialSkinClaimClicked() {
    if (LevelOffers* o = offers.get()) o->TrialSkinClaimClicked();
}
void GameManager::TrialSkinNoThanksClicked() {
    if (LevelOffers* o = offers.get()) o->TrialSkinNoThanksClicked();
}
void GameManager::SetTreasureKey() {
    if (LevelOffers* o = offers.get()) o->SetTreasureKey();
}
void GameManager::HomescreenGemRVClicked() {
    if (LevelOffers* o = offers.get()) o->HomescreenGemRVClicked();
}

}  // namespace gp
