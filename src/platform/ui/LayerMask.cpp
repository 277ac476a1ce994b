/*
 * Maps layer numbers to names in one table shared by the whole program, and builds bit masks from
 * names. Lookups scan the table in order, and SetLayerName() keeps names unique so that each finds
 * one layer.
 */
#include "platform/ui/LayerMask.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"

namespace gp {

namespace {

std::array<std::string, LayerMask::kLayerCount> Defaults() {
    std::array<std::string, LayerMask::kLayerCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    return names;
}

std::array<std::string, LayerMask::kLayerCount> g_names = Defaults();
// Shutdown restores the defaults, so renamed layers do not carry over into a later start.
GP_ON_SHUTDOWN({ g_names = Defaults(); });

}  // namespace

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed slots hold empty strings and would otherwise match.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (g_names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return (layer >= 0 && layer < kLayerCount) ? g_names[layer] : std::string();
}

bool LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= kLayerCount || name.empty()) {
        Log::Warning("LayerMask: cannot name layer " + std::to_string(layer) + " '" + name + "'");
        return false;
    }
    int existing = NameToLayer(name);
    // Giving a layer the name it already has is allowed.
    if (existing >= 0 && existing != layer) {
        Log::Warning("LayerMask: layer name '" + name + "' already belongs to layer " + std::to_string(existing));
        return false;
    }
    g_names[layer] = name;
    return true;
}

int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    // Unknown names add no bit; "Default" and "UI" give 1 + 32 = 33 with the default names.
    for (const std::string& n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= static_cast<int>(1u << l);
    return mask;
}

}  // namespace gp
