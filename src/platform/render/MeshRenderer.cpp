/*
 * Keeps the shared list that All() returns: enabling a renderer adds it, and disabling or
 * destroying it takes it out.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/StaticReset.h"
#include "platform/render/ComponentRegistry.h"

namespace gp {

namespace {
ComponentRegistry<MeshRenderer> g_renderers;
GP_ON_SHUTDOWN({ g_renderers.Clear(); });
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All() { return g_renderers.items(); }
// Removal here keeps a destroyed renderer's pointer from staying in the list.
MeshRenderer::~MeshRenderer() { g_renderers.Remove(this); }
void MeshRenderer::OnEnable() { g_renderers.Add(this); }
void MeshRenderer::OnDisable() { g_renderers.Remove(this); }

}  // namespace gp
