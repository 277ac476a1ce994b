#pragma once
// Bakes a city plan into the meshes the renderer draws (see CityPlan.h).
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Mesh.h"
#include "session/CityPlan.h"

namespace gp {

// A level building's footprint on the ground: x0, z0, x1, z1.
using Footprint = glm::vec4;

struct CityMeshes {
    MeshData ground;  // flat, just above the ground: cut by the hole like it
    // Everything standing, in squares of kChunk world units, so the
    // renderer skips what the camera does not see.
    static constexpr float kChunk = 6.0f;
    std::vector<MeshData> things;
    int roadsLeftOut = 0;
};

// `buildings`: footprints of the level's own buildings, which streets that
// avoid them skip. `groundColor`: the look's ground, for the dark patches
// at the feet of buildings.
CityMeshes BakeCity(const CityPlan& plan, const std::vector<Footprint>& buildings, glm::vec4 groundColor);
// A small car, body white so the material's colour paints it; length along +x.
MeshData CityCarMesh();

}  // namespace gp
