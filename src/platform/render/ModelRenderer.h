#pragma once
// What an object looks like: a composite model from assets/models/ or a few
// primitive parts. The renderer bakes each distinct look into one mesh
// (MeshLibrary::ForModel), so every object of a template shares one batch.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace gp {

enum class PrimitiveShape { Box, Sphere, Cylinder, Cone, Capsule };

struct PrimitivePart {
    PrimitiveShape shape = PrimitiveShape::Box;
    glm::vec3 size{1.0f};      // full extent per axis, world units at scale 1
    glm::vec3 offset{0.0f};    // centre of the part relative to the object's origin
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec4 color{1.0f};
};

class ModelRenderer : public Component {
public:
    std::string model;  // name under assets/models/, or empty when `parts` describe it
    std::vector<PrimitivePart> parts;
    bool castShadows = true;
    // Multiplies the baked colours when drawn (above 1 brightens: a hit flash).
    glm::vec4 tint{1.0f};

    // Enabled renderers, in enabling order. Transient.
    static const std::vector<ModelRenderer*>& All();

    ~ModelRenderer() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace gp
