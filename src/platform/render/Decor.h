#pragma once
// World dressing that is drawn but never played: meshes the game hands to
// the scene renderer directly, with no game objects, bodies or components
// behind them, so nothing in play can see or touch them. The game fills the
// list only while a renderer is up (HoleOpening::Drawn); headless it stays
// empty. Cleared when a game shuts down.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Material.h"

namespace gp {

struct DecorPiece {
    uint32_t mesh = 0;  // MeshLibrary id
    Material material;
    glm::mat4 world{1.0f};
    bool castShadow = false;  // a blob shadow under it, as a MeshRenderer gets
};

class Decor {
public:
    static std::vector<DecorPiece>& Pieces();
    static bool visible;  // the game hides its dressing in scenes it does not belong to
    static void Clear();
};

}  // namespace gp
