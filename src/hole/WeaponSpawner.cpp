// SKELETON: replaced by the real implementation before landing.
#include "hole/WeaponSpawner.h"

namespace gp {

void WeaponSpawner::Awake() {}

}  // namespace gp
