#include "hole/WeaponSizeChecker.h"

#include "services/ABTest.h"
#include "session/GameManager.h"

namespace gp {

void WeaponSizeChecker::CheckWeaponStatus(float holeSize) {
    if (!ABTest::instance || !ABTest::instance->can_weapons_greyout) return;
    if (GameManager::gm && GameManager::gm->run.isLevel0) return;
    for (WeaponRef& ref : _weaponRefs) {
        bool fits = holeSize >= ref.minHoleSizeRequired;
        for (WeaponMat& m : ref.weaponMats) m.currentTex = fits ? m.activeTex : m.inactiveTex;
    }
}

void WeaponSizeChecker::OnDestroy() {
    // Materials are shared assets: leave them in their normal state for the next scene.
    for (WeaponRef& ref : _weaponRefs)
        for (WeaponMat& m : ref.weaponMats) m.currentTex = m.activeTex;
}

}  // namespace gp
