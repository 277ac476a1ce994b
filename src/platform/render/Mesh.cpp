/*
 * Builds unit primitives as indexed triangle lists, and measures and merges such meshes. Curved
 * shapes are functions of uv that Grid samples, flat round faces come from Cap, and both store
 * vertices through Push. Each shape builder adds triangles in whatever winding is handy and ends
 * with FixWinding, which orders them by the vertex normals, so a new shape needs normals on the
 * side to be seen and that last call. Append bakes finished parts into a larger mesh and keeps
 * their winding itself.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

namespace gp {

namespace {

constexpr float kTau = glm::two_pi<float>();

// Normalises n, so callers may pass any non-zero length; a zero vector would store NaN. The colour
// starts white because Append multiplies its tint into it.
uint32_t Push(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.vertices.push_back({p, glm::normalize(n), uv, glm::vec4(1.0f)});
    return static_cast<uint32_t>(m.vertices.size() - 1);
}

void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
// The corners must run around the edge of the quad, since it is split along the diagonal from a to
// c.
void QuadIdx(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(m, a, b, c);
    Tri(m, a, c, d);
}

// Builders only need to get the normals right: this drops degenerate
// triangles (sphere poles) and turns every triangle to be counter-clockwise
// on screen when seen from the side its normals point to. In our left-handed
// frame that means the edge cross product points against the normal.
void FixWinding(MeshData& m) {
    std::vector<uint32_t> out;
    out.reserve(m.indices.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        const Vertex &va = m.vertices[a], &vb = m.vertices[b], &vc = m.vertices[c];
        glm::vec3 cr = glm::cross(vb.position - va.position, vc.position - va.position);
        // A triangle without area has no direction to test, so it goes first. Its vertices stay in
        // the mesh, unused by it.
        if (glm::dot(cr, cr) < 1e-14f) continue;
        // In a plane of one quad the first triangle has edges (1, 0, 0) and (1, 0, 1), whose cross
        // product is (0, -1, 0); against normals of +Y the dot is negative and the order stays.
        if (glm::dot(cr, va.normal + vb.normal + vc.normal) > 0.0f) std::swap(b, c);
        out.insert(out.end(), {a, b, c});
    }
    m.indices = std::move(out);
}

// A grid of (cols+1) x (rows+1) vertices from a surface function.
template <class F>
void Grid(MeshData& m, int cols, int rows, F&& surface) {
    uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c) {
            glm::vec2 uv(static_cast<float>(c) / cols, static_cast<float>(r) / rows);
            glm::vec3 p, n;
            surface(uv, p, n);
            Push(m, p, n, uv);
        }
    // Rows are cols + 1 vertices long: with 16 columns, column 0 of row 1 is base + 17. On a
    // closed surface the last column repeats the first one's place, so that u can end at 1 there
    // instead of jumping back to 0.
    auto at = [&](int c, int r) { return base + static_cast<uint32_t>(r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) QuadIdx(m, at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1));
}

// A flat fan facing `up` (+1 or -1 along Y) at height y.
void Cap(MeshData& m, int segments, float radius, float y, float up) {
    uint32_t centre = Push(m, {0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    uint32_t first = static_cast<uint32_t>(m.vertices.size());
    // One rim vertex more than there are segments: the last lies on the first again, so first + s
    // + 1 exists for the last triangle. The rim shares no vertices with a wall, which keeps a hard
    // edge between their normals.
    for (int s = 0; s <= segments; ++s) {
        float a = kTau * s / segments;
        glm::vec2 d(std::cos(a), std::sin(a));
        Push(m, {d.x * radius, y, d.y * radius}, {0, up, 0}, d * 0.5f + 0.5f);
    }
    for (int s = 0; s < segments; ++s) Tri(m, centre, first + s, first + s + 1);
}

std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

}  // namespace

Bounds MeshData::ComputeBounds() const {
    // Without this the inverted start values below would be returned as they are.
    if (vertices.empty()) return {};
    Bounds b{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    for (const Vertex& v : vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

// The part must not be this same mesh, as its vertices are read while this list grows.
void MeshData::Append(const MeshData& part, const glm::mat4& pose, const glm::vec4& color) {
    uint32_t base = static_cast<uint32_t>(vertices.size());
    // The inverse transpose keeps normals at right angles to the surface under uneven scaling,
    // where the pose itself would tilt them.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(pose)));
    // A mirroring pose turns the winding around; swap to keep it.
    bool mirrored = glm::determinant(glm::mat3(pose)) < 0.0f;
    for (const Vertex& v : part.vertices) {
        glm::vec3 n = normalMat * v.normal;
        float len = glm::length(n);
        // A pose that flattens an axis has no inverse and can give a NaN length; that fails the
        // test just as zero does, and the part's own normal is kept. Tints multiply, so parts of
        // parts gather them.
        vertices.push_back({glm::vec3(pose * glm::vec4(v.position, 1.0f)), len > 1e-12f ? n / len : v.normal, v.uv,
                            v.color * color});
    }
    for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        uint32_t a = part.indices[i] + base, b = part.indices[i + 1] + base, c = part.indices[i + 2] + base;
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
}

MeshData MeshBuilder::Box() {
    MeshData m;
    // Each face: normal, and two in-face axes.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    // Faces share no vertices, so the box has 24 and each corner keeps three separate flat
    // normals.
    for (const auto& f : faces) {
        glm::vec3 n = f[0], u = f[1], v = f[2];
        glm::vec3 c = n * 0.5f;
        uint32_t a = Push(m, c - u * 0.5f - v * 0.5f, n, {0, 0});
        uint32_t b = Push(m, c + u * 0.5f - v * 0.5f, n, {1, 0});
        uint32_t d = Push(m, c + u * 0.5f + v * 0.5f, n, {1, 1});
        uint32_t e = Push(m, c - u * 0.5f + v * 0.5f, n, {0, 1});
        QuadIdx(m, a, b, d, e);
    }
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    // One ring would have only the two poles as rows and lose all its triangles.
    rings = std::max(rings, 2);
    MeshData m;
    Grid(m, segments, rings, [](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        // uv.y of 0 is the south pole and 1 the north. The pole rows collapse to a point, so of
        // the default 320 triangles FixWinding drops 32 and leaves 288.
        float lat = glm::pi<float>() * (uv.y - 0.5f);
        float lon = kTau * uv.x;
        n = {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        p = n * 0.5f;
    });
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    Grid(m, segments, 1, [](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        float a = kTau * uv.x;
        n = {std::cos(a), 0, std::sin(a)};
        p = {n.x * 0.5f, uv.y - 0.5f, n.z * 0.5f};
    });
    Cap(m, segments, 0.5f, 0.5f, 1.0f);
    Cap(m, segments, 0.5f, -0.5f, -1.0f);
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Capsule(int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    constexpr float r = 0.25f, halfBody = 0.25f;
    MeshData m;
    // One grid from the bottom pole to the top pole: cap rings, then the body.
    int rows = capRings * 2 + 1;
    Grid(m, segments, rows, [&](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        // Rounding recovers the row number that Grid divided by rows; truncating could land one
        // row low.
        int row = static_cast<int>(std::lround(uv.y * rows));
        float lon = kTau * uv.x;
        float lat, yOff;
        if (row <= capRings) {
            // With 4 cap rings, rows 0 to 4 climb from -90 to 0 degrees around y = -0.25, and rows
            // 5 to 9 from 0 to 90 around +0.25. Rows 4 and 5 are both at 0 degrees, and the quads
            // between them are the straight body.
            lat = glm::half_pi<float>() * (static_cast<float>(row) / capRings - 1.0f);
            yOff = -halfBody;
        } else {
            lat = glm::half_pi<float>() * static_cast<float>(row - capRings - 1) / capRings;
            yOff = halfBody;
        }
        n = {std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
        p = n * r + glm::vec3(0, yOff, 0);
    });
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Cone(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    // The slant normal leans up by atan(radius / height).
    const float slope = 0.5f;
    // Each segment has its own apex vertex with the normal of the segment's middle, since one
    // shared tip could have only one normal. Base vertices at the same angle get equal normals, so
    // the shading still runs smoothly round.
    for (int s = 0; s < segments; ++s) {
        float a0 = kTau * s / segments, a1 = kTau * (s + 1) / segments, am = (a0 + a1) * 0.5f;
        auto normal = [&](float a) { return glm::vec3(std::cos(a), slope, std::sin(a)); };
        uint32_t b0 = Push(m, {std::cos(a0) * 0.5f, -0.5f, std::sin(a0) * 0.5f}, normal(a0),
                           {static_cast<float>(s) / segments, 0});
        uint32_t b1 = Push(m, {std::cos(a1) * 0.5f, -0.5f, std::sin(a1) * 0.5f}, normal(a1),
                           {static_cast<float>(s + 1) / segments, 0});
        uint32_t apex = Push(m, {0, 0.5f, 0}, normal(am), {(s + 0.5f) / segments, 1});
        Tri(m, b0, b1, apex);
    }
    Cap(m, segments, 0.5f, -0.5f, -1.0f);
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Plane(int subdivisions) {
    int n = std::max(subdivisions, 1);
    MeshData m;
    Grid(m, n, n, [](glm::vec2 uv, glm::vec3& p, glm::vec3& nrm) {
        p = {uv.x - 0.5f, 0, uv.y - 0.5f};
        nrm = {0, 1, 0};
    });
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Torus(int segments, int sides) {
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    constexpr float ring = 0.35f, tube = 0.15f;
    MeshData m;
    Grid(m, segments, sides, [&](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        float a = kTau * uv.x, b = kTau * uv.y;
        glm::vec3 dir(std::cos(a), 0, std::sin(a));
        // b turns around the tube: at 0 the point lies 0.35 + 0.15 = 0.5 from the axis, at half a
        // turn 0.2.
        n = dir * std::cos(b) + glm::vec3(0, std::sin(b), 0);
        p = dir * ring + n * tube;
    });
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Quad() {
    MeshData m;
    glm::vec3 n(0, 0, -1);
    uint32_t a = Push(m, {-0.5f, -0.5f, 0}, n, {0, 0});
    uint32_t b = Push(m, {0.5f, -0.5f, 0}, n, {1, 0});
    uint32_t c = Push(m, {0.5f, 0.5f, 0}, n, {1, 1});
    uint32_t d = Push(m, {-0.5f, 0.5f, 0}, n, {0, 1});
    QuadIdx(m, a, b, c, d);
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Shaft(int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    Grid(m, segments, 1, [](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        float a = kTau * uv.x;
        glm::vec3 d(std::cos(a), 0, std::sin(a));
        // The inward normal is what makes FixWinding turn the walls to be seen from inside.
        n = -d;
        p = {d.x * 0.5f, uv.y - 1.0f, d.z * 0.5f};
    });
    Cap(m, segments, 0.5f, -1.0f, 1.0f);
    FixWinding(m);
    return m;
}

// An inner radius of 0 collapses the inner row, and FixWinding drops the half of the triangles
// that vanish with it.
MeshData MeshBuilder::Annulus(float innerRadius, float outerRadius, int segments) {
    segments = std::max(segments, 3);
    MeshData m;
    Grid(m, segments, 1, [&](glm::vec2 uv, glm::vec3& p, glm::vec3& n) {
        float a = kTau * uv.x;
        float r = innerRadius + (outerRadius - innerRadius) * uv.y;
        p = {std::cos(a) * r, 0, std::sin(a) * r};
        n = {0, 1, 0};
    });
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Disc(int segments) {
    MeshData m;
    Cap(m, std::max(segments, 3), 0.5f, 0.0f, 1.0f);
    FixWinding(m);
    return m;
}

MeshData MeshBuilder::Build(Primitive p) {
    switch (p) {
    case Primitive::Box: return Box();
    case Primitive::Sphere: return Sphere();
    case Primitive::Cylinder: return Cylinder();
    case Primitive::Capsule: return Capsule();
    case Primitive::Cone: return Cone();
    case Primitive::Plane: return Plane();
    case Primitive::Torus: return Torus();
    case Primitive::Quad: return Quad();
    }
    return Box();
}

bool MeshBuilder::PrimitiveFromName(const std::string& name, Primitive& out) {
    static const std::pair<const char*, Primitive> kNames[] = {
        {"box", Primitive::Box},         {"cube", Primitive::Box},       {"sphere", Primitive::Sphere},
        {"cylinder", Primitive::Cylinder}, {"capsule", Primitive::Capsule}, {"cone", Primitive::Cone},
        {"plane", Primitive::Plane},     {"torus", Primitive::Torus},    {"quad", Primitive::Quad},
    };
    // The table's keys must stay lower case to match. When nothing does, out is left alone.
    std::string l = Lower(name);
    for (const auto& [n, p] : kNames)
        if (l == n) {
            out = p;
            return true;
        }
    return false;
}

}  // namespace gp
