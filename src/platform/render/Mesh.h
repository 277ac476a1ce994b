#pragma once
// CPU-side triangle meshes: the primitives every model is built from, and a
// merge that bakes a part's pose and colour into one mesh so a composite
// model still draws as a single instanced batch.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace gp {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit length
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};  // multiplied with the material colour
};

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    float radius() const { return glm::length(max - min) * 0.5f; }
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside

    Bounds ComputeBounds() const;
    // Appends `part` moved by `pose` (normals follow), tinted by `color`.
    void Append(const MeshData& part, const glm::mat4& pose, const glm::vec4& color = glm::vec4(1.0f));
};

enum class Primitive { Box, Sphere, Cylinder, Capsule, Cone, Plane, Torus, Quad };

// Unit-sized primitives centred on the origin, Y up: every one fits the
// cube -0.5..0.5 (the plane and quad are 1x1 and flat), so a transform's
// scale is the object's size in world units. The plane faces +Y, the quad
// faces -Z (towards a camera looking along +Z). The capsule is a pill of
// radius 0.25, 1 tall.
class MeshBuilder {
public:
    static MeshData Box();
    static MeshData Sphere(int segments = 16, int rings = 10);
    static MeshData Cylinder(int segments = 16);
    static MeshData Capsule(int segments = 16, int capRings = 4);
    static MeshData Cone(int segments = 16);
    static MeshData Plane(int subdivisions = 1);
    // Ring radius 0.35, tube radius 0.15: the outer edge is at 0.5.
    static MeshData Torus(int segments = 24, int sides = 12);
    static MeshData Quad();
    // An open tube of inward-facing walls from y = 0 down to y = -1, radius
    // 0.5, with a floor at the bottom: the shaft under a hole.
    static MeshData Shaft(int segments = 32);
    // A flat ring in the XZ plane between the two radii, facing +Y.
    static MeshData Annulus(float innerRadius, float outerRadius, int segments = 48);
    // A flat disc of radius 0.5 in the XZ plane, facing +Y.
    static MeshData Disc(int segments = 48);

    static MeshData Build(Primitive p);
    // "Box" (or "Cube"), "Sphere", … case-insensitive; false when unknown.
    static bool PrimitiveFromName(const std::string& name, Primitive& out);
};

}  // namespace gp
