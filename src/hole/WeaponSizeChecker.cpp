// SKELETON: replaced by the real implementation before landing.
#include "hole/WeaponSizeChecker.h"

namespace gp {

void WeaponSizeChecker::CheckWeaponStatus(float) {}
void WeaponSizeChecker::OnDestroy() {}

}  // namespace gp
