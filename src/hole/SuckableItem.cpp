// SKELETON: replaced by the real implementation before landing.
#include "hole/SuckableItem.h"

namespace gp {

namespace { std::vector<SuckableItem*> g_items; }
const std::vector<SuckableItem*>& SuckableItem::Instances() { return g_items; }
void SuckableItem::Awake() {}
void SuckableItem::OnEnable() {}
void SuckableItem::OnDisable() {}
void SuckableItem::SetPhysicsEnabled() { PhysicsEnabled = true; }

}  // namespace gp
