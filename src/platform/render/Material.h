#pragma once
// How a mesh is shaded. The colour travels with each instance, so objects
// that differ only in colour still share one batch.
#include <string>

#include <glm/glm.hpp>

namespace gp {

struct Material {
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string texture;  // empty: none; see TextureLibrary for the names
    bool transparent = false;
    // Lower draws first; -1 picks 2000 for opaque and 3000 for transparent.
    int renderQueue = -1;
    bool unlit = false;
    // The ground: every HoleOpening cuts its circle out of it.
    bool cutByHoles = false;

    int EffectiveQueue() const { return renderQueue >= 0 ? renderQueue : (transparent ? 3000 : 2000); }
};

}  // namespace gp
