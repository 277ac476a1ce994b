/*
 * Keeps the list of enabled trails that All returns: enabling adds a trail, disabling or
 * destroying removes it, and shutdown clears whatever is left.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/StaticReset.h"
#include "platform/render/ComponentRegistry.h"

namespace gp {

namespace {
ComponentRegistry<TrailRenderer> g_trails;
GP_ON_SHUTDOWN({ g_trails.Clear(); });
}  // namespace

const std::vector<TrailRenderer*>& TrailRenderer::All() { return g_trails.items(); }
TrailRenderer::~TrailRenderer() { g_trails.Remove(this); }
void TrailRenderer::OnEnable() { g_trails.Add(this); }
void TrailRenderer::OnDisable() { g_trails.Remove(this); }

}  // namespace gp
