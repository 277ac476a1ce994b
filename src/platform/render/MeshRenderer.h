#pragma once
// Draws a mesh at its object's transform. `mesh` names a primitive ("Box",
// "Sphere", "Cylinder", "Capsule", "Cone", "Plane", "Torus", "Quad"), a mesh
// registered with MeshLibrary, or a model file assets/models/<name>.json.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace gp {

class MeshRenderer : public Component {
public:
    std::string mesh = "Box";
    Material material;
    bool castShadows = true;  // a blob shadow on the ground below it

    // Enabled renderers, in enabling order. Transient.
    static const std::vector<MeshRenderer*>& All();

    ~MeshRenderer() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace gp
