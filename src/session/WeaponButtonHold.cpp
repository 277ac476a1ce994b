/*
 * Passes a press on a weapon button to the boss battle as FireWeapon with the button's row and a
 * release as OnWeaponUp; outside a boss level or without a battle both are ignored.
 */
#include "session/WeaponButtonHold.h"

#include "boss/BossBattle.h"
#include "session/GameManager.h"

namespace gp {

void WeaponButtonHold::OnPointerDown(PointerEventData&) {
    GameManager* gm = GameManager::gm;
    if (!gm || !gm->run.isBossLevel) return;
    if (BossBattle* b = gm->bossBattleManager.get()) b->FireWeapon(row);
}

void WeaponButtonHold::OnPointerUp(PointerEventData&) {
    GameManager* gm = GameManager::gm;
    if (!gm || !gm->run.isBossLevel) return;
    if (BossBattle* b = gm->bossBattleManager.get()) b->OnWeaponUp();
}

}  // namespace gp
