/*
 * Keeps the list of enabled model renderers: enabling adds one, disabling or destroying removes
 * it, and shutdown empties the list for the next run.
 */
#include "platform/render/ModelRenderer.h"

#include "platform/core/StaticReset.h"
#include "platform/render/ComponentRegistry.h"

namespace gp {

namespace {
ComponentRegistry<ModelRenderer> g_models;
GP_ON_SHUTDOWN({ g_models.Clear(); });
}  // namespace

const std::vector<ModelRenderer*>& ModelRenderer::All() { return g_models.items(); }
ModelRenderer::~ModelRenderer() { g_models.Remove(this); }
void ModelRenderer::OnEnable() { g_models.Add(this); }
void ModelRenderer::OnDisable() { g_models.Remove(this); }

}  // namespace gp
