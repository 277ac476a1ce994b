#pragma once
// The 32 layer names of the game. The engine names a few; the game registers
// its own at boot (SetLayerName). Reset to the defaults when a game shuts down.
#include <initializer_list>
#include <string>

namespace gp {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int Default = 0;
    static constexpr int UI = 5;

    // -1 for a name no layer has.
    static int NameToLayer(const std::string& name);
    // Empty for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Refuses (with a warning) an index out of range, an empty name, or a
    // name already held by another layer.
    static bool SetLayerName(int layer, const std::string& name);
    // Bit mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string> names);
};

}  // namespace gp
