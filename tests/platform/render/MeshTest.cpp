/*
 * Checks the geometry that the mesh builders produce and what Append does to it. A table pairs
 * each primitive with its expected vertex count and bounds, and one loop tests size, normals and
 * winding for all of them. Further tests check which way normals face, how a pose and colour are
 * baked into a merged mesh, and how names map to primitives. The winding checks share one
 * convention: the cross product of a triangle's edges points against its normals.
 */
#include "platform/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

using namespace gp;

namespace {

struct PrimitiveCase {
    const char* name;
    MeshData (*build)();
    size_t vertices;
    glm::vec3 min, max;
};

// These wrappers take no parameters, so their addresses fit PrimitiveCase::build. Default
// arguments are not part of a function pointer's type and could not be used through it.
MeshData Sphere() { return MeshBuilder::Sphere(); }
MeshData Cylinder() { return MeshBuilder::Cylinder(); }
MeshData Capsule() { return MeshBuilder::Capsule(); }
MeshData Cone() { return MeshBuilder::Cone(); }
MeshData Plane() { return MeshBuilder::Plane(); }
MeshData Torus() { return MeshBuilder::Torus(); }
MeshData Shaft() { return MeshBuilder::Shaft(); }

// Most shapes fill a unit cube around the origin. The capsule is only half as wide as it is tall,
// the torus is 0.3 thick, the plane and quad are flat, and the shaft hangs from y = 0 down to -1.
const PrimitiveCase kCases[] = {
    {"Box", &MeshBuilder::Box, 24, glm::vec3(-0.5f), glm::vec3(0.5f)},
    {"Sphere", &Sphere, 17 * 11, glm::vec3(-0.5f), glm::vec3(0.5f)},
    {"Cylinder", &Cylinder, 17 * 2 + 2 * 18, glm::vec3(-0.5f), glm::vec3(0.5f)},
    {"Capsule", &Capsule, 17 * 10, {-0.25f, -0.5f, -0.25f}, {0.25f, 0.5f, 0.25f}},
    {"Cone", &Cone, 16 * 3 + 18, glm::vec3(-0.5f), glm::vec3(0.5f)},
    {"Plane", &Plane, 4, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}},
    {"Torus", &Torus, 25 * 13, {-0.5f, -0.15f, -0.5f}, {0.5f, 0.15f, 0.5f}},
    {"Quad", &MeshBuilder::Quad, 4, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
    {"Shaft", &Shaft, 33 * 2 + 34, {-0.5f, -1, -0.5f}, {0.5f, 0, 0.5f}},
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

TEST(RenderMesh, PrimitivesHaveTheirSizeUnitNormalsAndConsistentWinding) {
    for (const PrimitiveCase& c : kCases) {
        SCOPED_TRACE(c.name);
        MeshData m = c.build();
        EXPECT_EQ(m.vertices.size(), c.vertices);
        ASSERT_FALSE(m.indices.empty());
        EXPECT_EQ(m.indices.size() % 3, 0u);
        Bounds b = m.ComputeBounds();
        ExpectNear(b.min, c.min, 1e-4f, "min");
        ExpectNear(b.max, c.max, 1e-4f, "max");
        for (const Vertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // Counter-clockwise on screen from the side the normals face: in our
        // left-handed frame the edge cross product points against the normal.
        int wrong = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            ASSERT_LT(m.indices[i + 2], m.vertices.size());
            const Vertex &a = m.vertices[m.indices[i]], &b2 = m.vertices[m.indices[i + 1]],
                         &c2 = m.vertices[m.indices[i + 2]];
            glm::vec3 cr = glm::cross(b2.position - a.position, c2.position - a.position);
            // The three normals are summed because they can differ across a curved face. A
            // triangle without area gives a zero product and so counts as wrong too.
            if (glm::dot(cr, a.normal + b2.normal + c2.normal) >= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(RenderMesh, ClosedPrimitivesFaceOutwardsAndTheShaftInwards) {
    // Normals point away from the centre axis for solids and towards it for
    // the shaft's walls, whose inside is what the camera sees.
    for (auto [name, mesh, sign] : {std::tuple{"Sphere", MeshBuilder::Sphere(), 1.0f},
                                    std::tuple{"Cylinder", MeshBuilder::Cylinder(), 1.0f},
                                    std::tuple{"Shaft", MeshBuilder::Shaft(), -1.0f}}) {
        SCOPED_TRACE(name);
        for (const Vertex& v : mesh.vertices) {
            glm::vec2 radial(v.position.x, v.position.z);
            // Vertical normals have no sideways direction to test, and a vertex on the axis has no
            // radial one.
            if (std::fabs(v.normal.y) > 0.99f || glm::length(radial) < 1e-3f) continue;  // caps
            // A shaft wall vertex at x = 0.5 with normal x = -1 gives -0.5, and the sign of -1
            // turns that into a passing 0.5.
            EXPECT_GT(sign * glm::dot(glm::vec2(v.normal.x, v.normal.z), radial), 0.0f);
        }
    }
}

TEST(RenderMesh, AppendBakesPoseAndColourAndKeepsWindingWhenMirrored) {
    MeshData merged;
    // The scale applies first: the box's x range of -0.5 to 0.5 becomes -1 to 1, then moves to 1
    // to 3.
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), {2, 0, 0}) * glm::scale(glm::mat4(1.0f), {2, 1, 1});
    merged.Append(MeshBuilder::Box(), pose, {1, 0, 0, 1});
    // A negative scale on one axis turns triangles inside out, so Append has to reverse their
    // index order to keep the winding.
    merged.Append(MeshBuilder::Box(), glm::scale(glm::mat4(1.0f), {-1, 1, 1}), {0, 0, 1, 1});
    ASSERT_EQ(merged.vertices.size(), 48u);
    Bounds b = merged.ComputeBounds();
    ExpectNear(b.min, {-0.5f, -0.5f, -0.5f}, 1e-5f, "min");
    ExpectNear(b.max, {3.0f, 0.5f, 0.5f}, 1e-5f, "max");
    EXPECT_EQ(merged.vertices[0].color, glm::vec4(1, 0, 0, 1));
    // The first box takes vertices 0 to 23, so 24 is the first of the mirrored one.
    EXPECT_EQ(merged.vertices[24].color, glm::vec4(0, 0, 1, 1));
    for (size_t i = 0; i < merged.indices.size(); i += 3) {
        const Vertex &a = merged.vertices[merged.indices[i]], &b2 = merged.vertices[merged.indices[i + 1]],
                     &c = merged.vertices[merged.indices[i + 2]];
        // The stretch and the mirroring must not leave normals longer or shorter than one.
        EXPECT_NEAR(glm::length(a.normal), 1.0f, 1e-5f);
        glm::vec3 cr = glm::cross(b2.position - a.position, c.position - a.position);
        // Box faces are flat, so a single corner's normal stands for the whole triangle.
        EXPECT_LT(glm::dot(cr, a.normal), 0.0f) << "triangle " << i / 3;
    }
}

TEST(RenderMesh, PrimitiveNamesAreCaseInsensitive) {
    Primitive p;
    EXPECT_TRUE(MeshBuilder::PrimitiveFromName("CUBE", p));
    EXPECT_EQ(p, Primitive::Box);
    EXPECT_TRUE(MeshBuilder::PrimitiveFromName("torus", p));
    EXPECT_EQ(p, Primitive::Torus);
    EXPECT_FALSE(MeshBuilder::PrimitiveFromName("Building_03", p));
}
