#include "platform/render/HoleOpening.h"

#include "platform/core/StaticReset.h"
#include "platform/render/ComponentRegistry.h"

namespace gp {

namespace {
ComponentRegistry<HoleOpening> g_holes;
GP_ON_SHUTDOWN({ g_holes.Clear(); });
}  // namespace

const std::vector<HoleOpening*>& HoleOpening::All() { return g_holes.items(); }
HoleOpening::~HoleOpening() { g_holes.Remove(this); }
void HoleOpening::OnEnable() { g_holes.Add(this); }
void HoleOpening::OnDisable() { g_holes.Remove(this); }

}  // namespace gp
