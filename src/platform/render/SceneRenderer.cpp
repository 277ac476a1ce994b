/*
 * Draws one frame of the world. Render clears the target, collects visible meshes, blob shadows
 * and hole parts into per-frame lists, and has the meshes grouped into instanced batches. If there
 * are holes, it first marks their discs in the stencil buffer, so that cut surfaces leave those
 * pixels open. The batches follow, with the shadows slipped in before the first transparent or
 * late-queue one, then the rims, then trails, particles and sparks as one vertex stream. The
 * passes share GL state and the current program, so their order matters.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/HoleOpening.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace gp {

namespace {

// Attribute locations must match those set up in Mesh: iModel is a mat4 and takes 4 to 7, which
// leaves 8 for the instance colour. The normal is divided by the squared scale and then multiplied
// by the matrix, which leaves one division by the scale: with x scaled by 2, its x becomes 1/4 * 2
// = 1/2.
const char* kLitVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    // Inverse transpose of a rotation-and-scale matrix, without inverting.
    vec3 s2 = vec3(dot(iModel[0].xyz, iModel[0].xyz), dot(iModel[1].xyz, iModel[1].xyz),
                   dot(iModel[2].xyz, iModel[2].xyz));
    vNormal = mat3(iModel) * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vUv = aUv;
    vColor = aColor * iColor;
    gl_Position = uViewProj * world;
}
)";

// Shared by the lit and colour programs: fog and the darkening below ground.
#define GP_FOG_AND_SINK                                                                              \
    "uniform vec3 uCameraPos;\n"                                                                     \
    "uniform vec3 uFogColor;\n"                                                                      \
    "uniform vec3 uFog;\n" /* start, end, on */                                                      \
    "uniform vec2 uGround;\n" /* height, sink fade depth */                                          \
    "uniform vec3 uSinkColor;\n"                                                                     \
    "vec3 FogAndSink(vec3 c, vec3 world) {\n"                                                        \
    "    float sink = clamp((uGround.x - world.y) / max(uGround.y, 1e-3), 0.0, 1.0);\n"             \
    "    c = mix(c, uSinkColor, sink * 0.92);\n"                                                     \
    "    float d = distance(world, uCameraPos);\n"                                                   \
    "    float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);\n"          \
    "    return mix(c, uFogColor, f);\n"                                                             \
    "}\n"

// GroundShade's slabs are 2 units of p wide and p is the world position times 4, hence half a
// world unit. Tone shifts the brightness by at most 0.025 and patches by 0.045 either way, since
// w.x * w.y lies in 0..0.25. The fall-off begins at a p length of 5 and is full at 14 (25 + 171 =
// 196), that is 1.25 and 3.5 world units from the origin. The light direction is negated because
// it points the way the light travels.
const char* kLitFs =
    "in vec3 vWorld;\n in vec3 vNormal;\n in vec2 vUv;\n in vec4 vColor;\n"
    "out vec4 fragColor;\n"
    "uniform vec3 uLightDir;\nuniform vec3 uLightColor;\nuniform vec3 uAmbient;\n"
    "uniform float uUnlit;\nuniform float uUseTex;\nuniform sampler2D uTex;\n"
    "uniform float uGroundShade;\n" GP_FOG_AND_SINK R"(
// The ground is never a flat fill: paving slabs, broad patches of wear and
// a soft fall-off toward the edges, all from the world position.
float GroundShade(vec2 p) {
    vec2 slab = fract(p * 0.5);
    vec2 edge = min(slab, 1.0 - slab);
    float grout = 1.0 - 0.06 * (1.0 - smoothstep(0.0, 0.035, min(edge.x, edge.y)));
    // Cheap on a software rasteriser: no sines, a golden-ratio hash per slab
    // and triangle waves for the patches.
    vec2 cell = floor(p * 0.5);
    float tone = fract(dot(cell, vec2(0.618034, 0.381966)) * 7.31) * 0.05 - 0.025;
    vec2 w = abs(fract(p * vec2(0.059, 0.047) + vec2(0.21, 0.13)) - 0.5);
    float patches = 0.36 * (w.x * w.y) - 0.045;
    float falloff = 1.0 - 0.12 * clamp((dot(p, p) - 25.0) / 171.0, 0.0, 1.0);
    return grout * (1.0 + tone + patches) * falloff;
}
void main() {
    vec4 base = vColor;
    if (uUseTex > 0.5) base *= texture(uTex, vUv);
    vec3 c = base.rgb;
    if (uGroundShade > 0.5) c *= GroundShade(vWorld.xz * 4.0);  // slabs half a unit wide
    if (uUnlit < 0.5) {
        float ndl = max(dot(normalize(vNormal), -uLightDir), 0.0);
        c *= uAmbient + uLightColor * ndl;
    }
    fragColor = vec4(FogAndSink(c, vWorld), base.a);
}
)";

// One quad per shadow: aCorner is -1 or 1 on each axis and is stretched by the half extents. The
// quad lies 0.015 above the ground so that the two do not fight over the same depth.
const char* kShadowVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iShadow;  // centre x, z; half extents x, z
layout(location = 2) in float iAlpha;
uniform mat4 uViewProj;
uniform float uGroundY;
out vec2 vLocal;
flat out vec2 vHalf;
out float vAlpha;
void main() {
    vLocal = aCorner * iShadow.zw;
    vHalf = iShadow.zw;
    vAlpha = iAlpha;
    vec3 p = vec3(iShadow.x + aCorner.x * iShadow.z, uGroundY + 0.015, iShadow.y + aCorner.y * iShadow.w);
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// The distance is measured from an inner rectangle, smaller by soft on each side. For half extents
// 1 and 2, soft is 0.7 and the inner half extents are 0.3 and 1.3; at the middle of the long side
// q.x is 0.7, so d is 1 and the shadow has just faded out at the quad's edge.
const char* kShadowFs = R"(
in vec2 vLocal;
flat in vec2 vHalf;
in float vAlpha;
out vec4 fragColor;
void main() {
    // A soft rounded rectangle: round under a crate, long under a wall.
    float soft = min(vHalf.x, vHalf.y) * 0.7;
    vec2 q = abs(vLocal) - (vHalf - vec2(soft));
    float d = length(max(q, 0.0)) / max(soft, 1e-5);
    float a = vAlpha * (1.0 - smoothstep(0.3, 1.0, d));
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Positions arrive in world space, because DrawEffects builds the geometry on the CPU; there is no
// model matrix to apply.
const char* kColorVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// No lighting, but the same fog and sink darkening as the lit program, so effects fade along with
// the things around them. Alpha passes through unchanged.
const char* kColorFs = "in vec3 vWorld;\nin vec4 vColor;\nout vec4 fragColor;\n" GP_FOG_AND_SINK R"(
void main() { fragColor = vec4(FogAndSink(vColor.rgb, vWorld), vColor.a); }
)";

// The rim: a flat ring on the ground shaded per pixel, so its edges are
// smooth at every size and every distance (no facets, no stair steps).
const char* kRingVs = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec4 uRing;  // centre x, z; inner and outer radius
uniform float uY;
out vec2 vLocal;
void main() {
    vLocal = aCorner * uRing.w * 1.04;
    gl_Position = uViewProj * vec4(uRing.x + vLocal.x, uY, uRing.y + vLocal.y, 1.0);
}
)";

// fwidth(r) is how much r changes from one pixel to the next, so the blend keeps its width in
// pixels at every distance, with half coverage exactly at each radius. The vertex shader makes the
// quad 4% larger than the outer radius to leave room for the outer half of that blend. The shade
// rises from 0.72 at the inner edge to 1 at u = 0.55 and falls to 0.92 at the outer edge.
const char* kRingFs = R"(
in vec2 vLocal;
out vec4 fragColor;
uniform vec4 uRing;
uniform vec4 uRingColor;
void main() {
    float r = length(vLocal);
    float aa = max(fwidth(r) * 1.5, 1e-6);  // a pixel and a half of blend
    float inner = clamp((r - uRing.z) / aa + 0.5, 0.0, 1.0);
    float outer = clamp((uRing.w - r) / aa + 0.5, 0.0, 1.0);
    float a = uRingColor.a * inner * outer;
    if (a <= 0.0) discard;
    // A rounded lip: darker where it turns down into the shaft.
    float u = clamp((r - uRing.z) / max(uRing.w - uRing.z, 1e-6), 0.0, 1.0);
    float shade = 0.72 + 0.28 * smoothstep(0.0, 0.55, u) - 0.08 * smoothstep(0.7, 1.0, u);
    fragColor = vec4(uRingColor.rgb * shade, a);
}
)";

// The six planes of the view volume, facing inward. They come straight from the clip test -w <= x
// <= w, and the same for y and z: w + x >= 0 is one plane and w - x >= 0 the opposite one.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        glm::vec4 rows[4];
        // glm stores columns, so row i has to be gathered from the four columns.
        for (int i = 0; i < 4; ++i) rows[i] = glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        for (int i = 0; i < 3; ++i) {
            planes[i * 2] = rows[3] + rows[i];
            planes[i * 2 + 1] = rows[3] - rows[i];
        }
        // Dividing by the normal's length turns the plane equation into a distance in world units,
        // which Sees can compare with a radius.
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }
    // True when the sphere touches or crosses the volume: with r = 1, a centre 0.9 behind a plane
    // passes and one 1.1 behind fails. Each plane is tested alone, so a sphere just outside a
    // corner may pass as well; that costs a draw but hides nothing.
    bool Sees(glm::vec3 c, float r) const {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// Call it with p in use, since glUniform writes to the current program. The sink colour and depth
// are passed in because they follow the frame's holes. Fog is switched off by a factor of 0 in
// uFog.z, not by a branch in the shader.
void SetFogUniforms(const GlProgram& p, glm::vec3 cameraPos, glm::vec3 sinkColor, float sinkDepth) {
    const RenderSettings& s = RenderSettings::current();
    glUniform3fv(p.Uniform("uCameraPos"), 1, glm::value_ptr(cameraPos));
    glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(s.fogColor));
    glUniform3f(p.Uniform("uFog"), s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f);
    glUniform2f(p.Uniform("uGround"), s.groundHeight, sinkDepth);
    glUniform3fv(p.Uniform("uSinkColor"), 1, glm::value_ptr(sinkColor));
}

// Library keys of the two built-in meshes. HoleMesh chooses the builder by comparing pointers with
// kShaftMesh, so pass it these constants themselves.
const char* kShaftMesh = "__holeShaft";
const char* kDiscMesh = "__holeDisc";

// The hole's own meshes, made again if the library was cleared.
uint32_t HoleMesh(const char* name) {
    MeshLibrary& lib = MeshLibrary::Instance();
    if (const MeshEntry* e = lib.Find(name)) return e->id;
    // Fine enough that the round rim hides the polygon's edge at full screen.
    return lib.Register(name, name == kShaftMesh ? MeshBuilder::Shaft(96) : MeshBuilder::Disc(128)).id;
}

// 0..1 hash of a small integer: the sparks' scatter, the same every frame.
float Hash(uint32_t n) {
    // The arithmetic is unsigned, so overflow wraps in a defined way. Masking keeps 31 bits, which
    // the division maps to 0..1.
    n = (n << 13U) ^ n;
    n = n * (n * n * 15731U + 789221U) + 1376312589U;
    return static_cast<float>(n & 0x7fffffffU) / static_cast<float>(0x7fffffff);
}

// CollectHoles adds a pop only while its age is below kSparkSeconds, so the life fraction
// DrawEffects computes stays below 1.
constexpr int kSparks = 10;
constexpr float kSparkSeconds = 0.4f;

}  // namespace

// Needs the GL context current. The zero checks let it run after an Init that failed or was never
// called, and RendererUp(false) is sent only if Init sent RendererUp(true).
SceneRenderer::~SceneRenderer() {
    if (_ready) HoleOpening::RendererUp(false);
    for (GpuMesh& g : _meshes) {
        // The list is indexed by mesh id and may have gaps. Mesh creates the vertex array and its
        // three buffers together, so no vertex array means no buffers either.
        if (!g.vao) continue;
        glDeleteVertexArrays(1, &g.vao);
        GLuint bufs[3] = {g.vbo, g.ibo, g.instances};
        glDeleteBuffers(3, bufs);
    }
    if (_shadowVao) glDeleteVertexArrays(1, &_shadowVao);
    if (_effectVao) glDeleteVertexArrays(1, &_effectVao);
    if (_ringVao) glDeleteVertexArrays(1, &_ringVao);
    GLuint bufs[3] = {_shadowQuad, _shadowInstances, _effectVbo};
    for (GLuint b : bufs)
        if (b) glDeleteBuffers(1, &b);
}

// Building stops at the first program that fails; _ready then stays false and Render does no more
// than clear the target.
bool SceneRenderer::Init() {
    _ready = _lit.Build("lit", kLitVs, kLitFs) && _shadow.Build("blob shadow", kShadowVs, kShadowFs) &&
             _color.Build("effects", kColorVs, kColorFs) && _ring.Build("hole rim", kRingVs, kRingFs);
    if (!_ready) return false;
    HoleOpening::RendererUp(true);

    // In triangle-strip order, so four vertices make the whole quad. The rings use this buffer
    // too.
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &_shadowVao);
    glBindVertexArray(_shadowVao);
    glGenBuffers(1, &_shadowQuad);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &_shadowInstances);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowInstances);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Shadow), nullptr);
    // A divisor of 1 moves the attribute on once per shadow instead of once per vertex, so all
    // four corners see the same extents and alpha.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Shadow), reinterpret_cast<const void*>(offsetof(Shadow, alpha)));
    glVertexAttribDivisor(2, 1);

    // Shares the corner buffer but has no instance attributes: a ring's shape arrives in uniforms.
    glGenVertexArrays(1, &_ringVao);
    glBindVertexArray(_ringVao);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowQuad);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &_effectVao);
    glBindVertexArray(_effectVao);
    glGenBuffers(1, &_effectVbo);
    glBindBuffer(GL_ARRAY_BUFFER, _effectVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ColorVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ColorVertex),
                          reinterpret_cast<const void*>(offsetof(ColorVertex, color)));
    glBindVertexArray(0);
    return true;
}

// Returns the GPU copy of a library mesh, uploading it on first use and again whenever the
// library's version of it differs. The reference points into _meshes, and a later call with a
// higher id may resize that list, so use it before calling again.
SceneRenderer::GpuMesh& SceneRenderer::Mesh(uint32_t id) {
    if (_meshes.size() <= id) _meshes.resize(id + 1);
    GpuMesh& g = _meshes[id];
    const MeshEntry& e = MeshLibrary::Instance().Get(id);
    if (g.vao && g.version == e.version) return g;
    // On a version change the existing names are kept and only their contents are replaced.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glGenBuffers(1, &g.instances);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.data.vertices.size() * sizeof(Vertex)),
                 e.data.vertices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    // The element buffer binding is stored in the vertex array, so it must be made while g.vao is
    // bound; DrawInstances then need not bind it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.data.indices.size() * sizeof(uint32_t)),
                 e.data.indices.data(), GL_STATIC_DRAW);
    // An attribute pointer remembers the array buffer bound when it is set: 0 to 3 read g.vbo, and
    // 4 to 8 read g.instances. The instance buffer gets its contents later, in DrawInstances.
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    const GLsizei istride = sizeof(InstanceData);
    // A mat4 attribute is fed as four vec4 columns, here at byte offsets 0, 16, 32 and 48. This
    // relies on the matrix being the first member of InstanceData.
    for (int c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, istride,
                              reinterpret_cast<const void*>(sizeof(glm::vec4) * static_cast<size_t>(c)));
        glVertexAttribDivisor(4 + c, 1);
    }
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride, reinterpret_cast<const void*>(offsetof(InstanceData, color)));
    glVertexAttribDivisor(8, 1);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(e.data.indices.size());
    g.version = e.version;
    return g;
}

// Adds every visible mesh to the batch list and a blob shadow for those that cast one. The shadow
// is decided after culling, so an object outside the view contributes neither.
void SceneRenderer::CollectMeshes(const glm::mat4& viewProj, const glm::mat4& view, RenderStats& stats) {
    MeshLibrary& lib = MeshLibrary::Instance();
    const RenderSettings& settings = RenderSettings::current();
    Frustum frustum(viewProj);
    auto add = [&](const MeshEntry& e, const glm::mat4& m, const Material& material, bool castShadows) {
        glm::mat3 basis(m);
        glm::vec3 centre = glm::vec3(m * glm::vec4(e.bounds.center(), 1.0f));
        glm::vec3 half = e.bounds.size() * 0.5f;
        // Half extents of the world-aligned box around the turned bounds.
        glm::vec3 worldHalf = glm::abs(basis[0]) * half.x + glm::abs(basis[1]) * half.y + glm::abs(basis[2]) * half.z;
        // The test uses the sphere around the world-aligned box: half extents of 1, 2 and 2 give a
        // radius of 3.
        if (!frustum.Sees(centre, glm::length(worldHalf))) {
            ++stats.culled;
            return;
        }
        float depth = (view * glm::vec4(centre, 1.0f)).z;
        _batchList.Add(e.id, material, m, depth);
        if (!castShadows || material.cutByHoles || material.transparent) return;
        // The gap between the underside of the box and the ground. Slightly negative values pass
        // the next check, so an object that rests a little into the ground keeps its shadow.
        float height = centre.y - worldHalf.y - settings.groundHeight;
        if (height < -0.05f) return;  // sinking: no shadow on the ground above
        // Widened by 15% because the shader fades the shadow to nothing at the quad's edge.
        glm::vec2 footprint = glm::vec2(worldHalf.x, worldHalf.z) * 1.15f;
        float radius = std::min(footprint.x, footprint.y);
        // Fades in a straight line with height, and more slowly for wide objects. With radius 1
        // and strength 0.45 the alpha is 0.45 on the ground, 0.225 at height 2.5 and 0 from height
        // 5 up.
        float alpha = settings.blobShadowStrength * std::clamp(1.0f - height / (2.0f + radius * 3.0f), 0.0f, 1.0f);
        if (alpha > 0.01f && radius > 0.0f) _shadows.push_back({{centre.x, centre.z, footprint.x, footprint.y}, alpha});
    };
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->isActiveAndEnabled()) continue;
        add(lib.Get(r->mesh), r->transform().localToWorldMatrix(), r->material, r->castShadows);
    }
    // Looks carry their colours in the baked vertices: a plain white material.
    const Material plain;
    for (ModelRenderer* r : ModelRenderer::All()) {
        if (!r->isActiveAndEnabled()) continue;
        // A look for which the library returns no mesh is left out of this frame.
        if (const MeshEntry* e = lib.ForModel(*r)) add(*e, r->transform().localToWorldMatrix(), plain, r->castShadows);
    }
}

// Turns each open hole into a stencil disc, a shaft, a rim and the items now falling into it. It
// must run before the batch list is built, since shafts and items are ordinary batches, and before
// the fog uniforms are set, since it decides _sinkColor and _sinkDepth. One pair of those serves
// the whole frame: the colour comes from the last open hole and the depth from the widest.
void SceneRenderer::CollectHoles(const glm::mat4& view) {
    uint32_t shaft = HoleMesh(kShaftMesh);
    const double now = Time::time();
    const RenderSettings& settings = RenderSettings::current();
    float widest = 0.0f;
    for (HoleOpening* h : HoleOpening::All()) {
        // The negated comparison skips a NaN radius as well as zero and negative ones.
        if (!h->isActiveAndEnabled() || !(h->radius > 0.0f)) continue;
        glm::vec3 c = h->transform().position();
        float d = 2.0f * h->radius;
        glm::mat4 at = glm::translate(glm::mat4(1.0f), c);
        _holeDiscs.push_back(glm::scale(at, {d, 1.0f, d}));
        float depth = (view * glm::vec4(c, 1.0f)).z;

        // The walls take the skin's colour at the lip and fall into a void
        // that stays dark with every skin.
        Material wall;
        wall.color = glm::vec4(HoleOpening::WallColour(glm::vec3(h->shaftColor)), 1.0f);
        // The shaft is kept at least 0.1 deep, so a depth of zero does not flatten it.
        _batchList.Add(shaft, wall, glm::scale(at, {d, std::max(h->shaftDepth, 0.1f), d}), depth);

        // The ring reaches a little inside the cut, covering its stencil edge.
        float outer = h->radius * (1.0f + std::clamp(h->rimWidth, 0.01f, 1.0f));
        // For radius 1 and a rim width of 0.1 the ring runs from 0.985 to 1.1. The lift of 0.012
        // keeps it from sharing its depth with a ground at the hole's height.
        _rings.push_back({glm::vec4(c.x, c.z, h->radius * 0.985f, outer), h->rimColor, c.y + 0.012f});
        _sinkColor = HoleOpening::VoidColour(glm::vec3(h->shaftColor));
        // Sets the fade depth after the loop: with a sinkFadeDepth of 2.5, a widest radius of 1
        // fades over 1 unit and a radius of 4 over 2.5.
        widest = std::max(widest, h->radius);

        for (const SinkingLook& s : h->sinking()) {
            // The times are subtracted as doubles and only the small difference is narrowed, so
            // precision does not suffer as the clock grows.
            float t = static_cast<float>(now - s.startTime) / HoleOpening::kSinkSeconds;
            if (t < 0.0f || t >= 1.0f) continue;
            // Tips toward the centre, slides in and drops, faster and faster.
            glm::vec3 in(c.x - s.centre.x, 0.0f, c.z - s.centre.z);
            float off = glm::length(in);
            // An item right over the centre has no direction to it, so +z is used; a zero vector
            // would leave the tilt without an axis.
            glm::vec3 dir = off > 1e-5f ? in / off : glm::vec3(0, 0, 1);
            // Turning about up x dir tips the item's top toward dir, that is toward the centre.
            glm::vec3 axis = glm::cross(glm::vec3(0, 1, 0), dir);
            // Squaring t makes the fall start slowly and speed up. For radius 1 and size 0.5 the
            // whole drop is 1.9, of which only 0.475 is done at t = 0.5.
            float drop = (h->radius * 0.8f + s.size * 2.2f) * t * t;
            // The slide covers 60% of the way to the centre and is over at t = 0.7, while the drop
            // goes on.
            glm::vec3 move = dir * (off * 0.6f * glm::smoothstep(0.0f, 0.7f, t)) - glm::vec3(0, drop, 0);
            // The steps act in the reverse of the order written: the item's centre goes to the
            // origin, it shrinks, tips and is then put at its moved centre. Without the last
            // translate it would swing around the world origin instead of its own centre.
            glm::mat4 anim = glm::translate(glm::mat4(1.0f), s.centre + move);
            // The full 80 degrees are reached at t = 0.625, well before the item is gone.
            anim = glm::rotate(anim, glm::radians(80.0f) * std::min(t * 1.6f, 1.0f), axis);
            anim = glm::scale(anim, glm::vec3(1.0f - 0.3f * t));
            anim = glm::translate(anim, -s.centre);
            // p.world already places the part in the world, so the animation goes on its left. All
            // parts share the hole's depth value.
            for (const SinkingLook::Part& p : s.parts) _batchList.Add(p.mesh, p.material, anim * p.world, depth);
            float age = static_cast<float>(now - s.startTime);
            if (age < kSparkSeconds) {
                // Where the sparks start: an item farther out than the radius pops at the rim on
                // its own side, one already inside pops where it is. With radius 1, an item 1.5
                // away pops at distance 1.
                glm::vec3 lip = off > 1e-5f ? c - dir * std::min(off, h->radius) : s.centre;
                // The seed comes from the start time, which does not change while the item sinks,
                // so its sparks keep their paths from frame to frame.
                _pops.push_back({glm::vec3(lip.x, c.y + 0.02f, lip.z), age, std::max(h->radius, s.size),
                                 static_cast<uint32_t>(s.startTime * 1000.0)});
            }
        }
    }
    // Depth reads at the hole's own scale: an item sinks out of sight within
    // about its width, however small the hole is.
    _sinkDepth = widest > 0.0f ? std::clamp(widest, 0.05f, settings.sinkFadeDepth) : settings.sinkFadeDepth;
}

// Blends the rims over the finished batches. The stencil test is off because a rim reaches into
// the marked opening. The depth test stays on, so objects in front still cover the rim, but depth
// is not written, so its soft edge cannot hide effects drawn later.
void SceneRenderer::DrawRings(const glm::mat4& viewProj, RenderStats& stats) {
    if (_rings.empty()) return;
    _ring.Use();
    glUniformMatrix4fv(_ring.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_ringVao);
    // One draw per ring, since its shape, colour and height are uniforms.
    for (const Ring& r : _rings) {
        glUniform4fv(_ring.Uniform("uRing"), 1, glm::value_ptr(r.shape));
        glUniform4fv(_ring.Uniform("uRingColor"), 1, glm::value_ptr(r.color));
        glUniform1f(_ring.Uniform("uY"), r.y);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ++stats.drawCalls;
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Expects the lit program in use with the frame's uniforms set. It sets the stencil, blend and
// depth-write state in both branches, so nothing carries over from the batch before.
void SceneRenderer::DrawBatch(const Batch& b, bool holes, RenderStats& stats) {
    GpuMesh& g = Mesh(b.key.mesh);
    // Only batches flagged cutByHoles skip the pixels marked 1. The others may draw there, which
    // is how the shaft and sinking items show inside the opening.
    if (holes && b.key.cutByHoles) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        glDisable(GL_STENCIL_TEST);
    }
    if (b.key.transparent) {
        glEnable(GL_BLEND);
        // Transparent surfaces are tested against depth but do not write it, so one drawn first
        // does not hide another behind it.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    glBindTexture(GL_TEXTURE_2D, _textures.Get(b.key.texture));
    // With an empty texture name the shader does not sample the bound texture, and the vertex and
    // instance colours are used alone.
    glUniform1f(_lit.Uniform("uUseTex"), b.key.texture.empty() ? 0.0f : 1.0f);
    glUniform1f(_lit.Uniform("uUnlit"), b.key.unlit ? 1.0f : 0.0f);
    // The cutByHoles flag doubles as the mark of a ground surface: whatever holes cut also gets
    // the paving pattern.
    glUniform1f(_lit.Uniform("uGroundShade"), b.key.cutByHoles ? 1.0f : 0.0f);
    DrawInstances(g, b.instances);
    ++stats.drawCalls;
    ++stats.batches;
    stats.instances += static_cast<int>(b.instances.size());
}

// Draws with whatever program and state the caller has set; the batches and the stencil discs both
// go through here. The whole buffer is replaced on each call, so the same mesh can be drawn
// several times in a frame with different instances.
void SceneRenderer::DrawInstances(const GpuMesh& g, const std::vector<InstanceData>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(InstanceData)), instances.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(g.vao);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(instances.size()));
}

// Draws all blob shadows in one instanced call at ground height. It makes the shadow program
// current, so the caller must select the lit one again before drawing more batches.
void SceneRenderer::DrawShadows(const glm::mat4& viewProj, bool holes, RenderStats& stats) {
    if (_shadows.empty()) return;
    _shadow.Use();
    glUniformMatrix4fv(_shadow.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform1f(_shadow.Uniform("uGroundY"), RenderSettings::current().groundHeight);
    // Shadows skip the marked pixels just as the ground does; otherwise they would darken the view
    // into a hole.
    if (holes) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    glEnable(GL_BLEND);
    // Shadows write no depth, so overlapping ones blend instead of cutting each other off.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, _shadowInstances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_shadows.size() * sizeof(Shadow)), _shadows.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(_shadowVao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_shadows.size()));
    ++stats.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
}

// Keeps a point history for each active trail, keyed by instance id, and appends its ribbon to
// _effectVerts as world-space triangles. It only appends, so DrawEffects empties the list first.
void SceneRenderer::AppendTrails(glm::vec3 cameraPos) {
    double now = Time::time();
    for (TrailRenderer* t : TrailRenderer::All()) {
        // A trail skipped here is not stamped with this frame, so the sweep at the end drops its
        // history and it starts afresh when it is active again.
        if (!t->isActiveAndEnabled()) continue;
        TrailHistory& h = _trails[t->GetInstanceID()];
        h.seenFrame = _frame;
        // A clear is noticed by comparing counts: a different clearCount means one was asked for
        // since this history was last updated. A trail time that is zero, negative or NaN also
        // empties it, and the next check keeps such a value out of the division below.
        if (h.clearCount != t->clearCount() || !(t->time > 0.0f)) {
            h.points.clear();
            h.clearCount = t->clearCount();
        }
        if (!(t->time > 0.0f)) continue;
        glm::vec3 head = t->transform().position();
        auto expired = [&](const TrailPoint& p) { return now - p.time > t->time; };
        h.points.erase(std::remove_if(h.points.begin(), h.points.end(), expired), h.points.end());
        // Points are stored by distance, not per frame: with a minimum of 0.1, an object moving
        // 0.03 per frame leaves one every fourth frame.
        if (t->emitting && (h.points.empty() || glm::distance(h.points.back().position, head) >= t->minVertexDistance))
            h.points.push_back({head, now});
        // The ribbon runs from the oldest point to the object itself.
        std::vector<TrailPoint> path = h.points;
        // The object's present position is added to the drawn copy only, so the ribbon reaches the
        // object without filling the history. A trail that no longer emits ends at its last stored
        // point and shortens as points expire.
        if (t->emitting) path.push_back({head, now});
        if (path.size() < 2) continue;
        glm::vec3 prevA{}, prevB{};
        glm::vec4 prevColor{};
        for (size_t i = 0; i < path.size(); ++i) {
            glm::vec3 p = path[i].position;
            // The direction at a point runs from its previous neighbour to its next, so both
            // segments meeting there share one edge and leave no gap. The two ends use the only
            // neighbour they have.
            glm::vec3 along = path[std::min(i + 1, path.size() - 1)].position - path[i > 0 ? i - 1 : 0].position;
            // The cross product with the direction to the camera is square to both, so the flat
            // side of the ribbon faces the viewer.
            glm::vec3 side = glm::cross(along, cameraPos - p);
            float len = glm::length(side);
            // The product is zero when the points coincide or the ribbon runs straight at the
            // camera; a fixed axis avoids dividing by zero.
            side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
            // The point's age as a fraction: 0 when new, 1 when about to expire. With a start
            // width of 0.4 and an end width of 0, u = 0.5 gives a ribbon 0.2 wide, so w is 0.1 to
            // each side.
            float u = std::clamp(static_cast<float>((now - path[i].time) / t->time), 0.0f, 1.0f);
            float w = (t->startWidth + (t->endWidth - t->startWidth) * u) * 0.5f;
            glm::vec4 color = t->startColor + (t->endColor - t->startColor) * u;
            glm::vec3 a = p + side * w, b = p - side * w;
            // From the second point on, the edge just computed and the one before it close a quad
            // of two triangles.
            if (i > 0)
                _effectVerts.insert(_effectVerts.end(), {{prevA, prevColor}, {prevB, prevColor}, {a, color},
                                                         {prevB, prevColor}, {b, color}, {a, color}});
            prevA = a;
            prevB = b;
            prevColor = color;
        }
    }
    // Drops the histories not stamped this frame, so the map does not grow with trails that are
    // gone. erase returns the next iterator, which keeps the loop valid.
    for (auto it = _trails.begin(); it != _trails.end();)
        it = it->second.seenFrame == _frame ? std::next(it) : _trails.erase(it);
}

// Rebuilds one list of world-space triangles from trails, particles and sparks and draws it in a
// single call. The triangles are not sorted by depth, so they blend in the order they are
// appended.
void SceneRenderer::DrawEffects(const glm::mat4& viewProj, const glm::mat4& view, glm::vec3 cameraPos,
                                RenderStats& stats) {
    _effectVerts.clear();
    AppendTrails(cameraPos);
    glm::mat4 camToWorld = glm::inverse(view);
    // The first two columns of the inverse view matrix are the camera's right and up axes in world
    // space; quads spanned by them face the camera.
    glm::vec3 right(camToWorld[0]), up(camToWorld[1]);
    for (ParticleSystem* ps : ParticleSystem::All()) {
        if (!ps->isActiveAndEnabled()) continue;
        for (const Particle& p : ps->particles()) {
            // Alpha stays full until the last quarter of the lifetime and then falls to 0: with a
            // lifetime of 2, an age of 1.75 gives 0.25 / 0.5 = 0.5.
            float remaining = (p.lifetime - p.age) / (0.25f * p.lifetime);
            glm::vec4 color = p.color;
            color.a *= std::clamp(remaining, 0.0f, 1.0f);
            float r = glm::radians(p.rotation);
            float cs = std::cos(r) * p.size * 0.5f, sn = std::sin(r) * p.size * 0.5f;
            // The quad's half axes, turned by the particle's rotation within the view plane. They
            // stay square to each other and half the size long.
            glm::vec3 ax = right * cs + up * sn, ay = up * cs - right * sn;
            glm::vec3 c0 = p.position - ax - ay, c1 = p.position + ax - ay, c2 = p.position + ax + ay,
                      c3 = p.position - ax + ay;
            _effectVerts.insert(_effectVerts.end(), {{c0, color}, {c1, color}, {c2, color}, {c0, color}, {c2, color},
                                                     {c3, color}});
            ++stats.particles;
        }
    }
    // A little pop where each item went in: sparks thrown up and out.
    for (const Pop& pop : _pops) {
        float life = pop.age / kSparkSeconds;
        for (int i = 0; i < kSparks; ++i) {
            // Each spark has its own seed; the offsets 7 and 13 below draw further values from it
            // for the speed outward and upward.
            uint32_t seed = pop.seed * 31U + static_cast<uint32_t>(i);
            // Each spark gets an equal sector and the hash places it inside that, so they scatter
            // without bunching up. With 10 sparks, number 3 lies between 108 and 144 degrees.
            float a = 6.2831853f * (static_cast<float>(i) + Hash(seed)) / kSparks;
            float speed = pop.scale * (1.6f + 1.4f * Hash(seed + 7U));
            glm::vec3 v(std::cos(a) * speed, pop.scale * (3.0f + 2.0f * Hash(seed + 13U)), std::sin(a) * speed);
            // The position follows from the age alone, so no spark state is kept between frames.
            // At scale 1 with an upward speed of 3, a spark of age 0.2 is 0.6 - 0.36 = 0.24 up.
            glm::vec3 p = pop.at + v * pop.age - glm::vec3(0, 9.0f * pop.scale * pop.age * pop.age, 0);
            float size = pop.scale * 0.16f * (1.0f - 0.5f * life);
            glm::vec4 color = glm::mix(glm::vec4(1.0f, 0.95f, 0.55f, 1.0f), glm::vec4(1.0f, 0.7f, 0.2f, 1.0f), life);
            // The square keeps the spark bright for longer: alpha is still 0.75 at half its life.
            color.a = 1.0f - life * life;
            // A four-pointed glint: two thin crossed diamonds.
            glm::vec3 ax = right * size, ay = up * size, tx = right * size * 0.22f, ty = up * size * 0.22f;
            _effectVerts.insert(_effectVerts.end(), {{p - ax, color},
                                                     {p - ty, color},
                                                     {p + ax, color},
                                                     {p - ax, color},
                                                     {p + ax, color},
                                                     {p + ty, color},
                                                     {p - ay, color},
                                                     {p + tx, color},
                                                     {p + ay, color},
                                                     {p - ay, color},
                                                     {p + ay, color},
                                                     {p - tx, color}});
            // Sparks are counted together with the particles of the particle systems.
            ++stats.particles;
        }
    }
    if (_effectVerts.empty()) return;
    _color.Use();
    glUniformMatrix4fv(_color.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetFogUniforms(_color, cameraPos, _sinkColor, _sinkDepth);
    glEnable(GL_BLEND);
    // The depth test is still on, so effects go behind solid objects, but they write no depth and
    // cannot cut holes in one another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, _effectVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_effectVerts.size() * sizeof(ColorVertex)),
                 _effectVerts.data(), GL_STREAM_DRAW);
    glBindVertexArray(_effectVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_effectVerts.size()));
    ++stats.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws into the framebuffer the caller has bound. The collectors must run before the batches are
// built, and the fog uniforms and stencil marks must be set before the first batch is drawn.
void SceneRenderer::Render(const Camera* camera, int width, int height, RenderStats& stats) {
    ++_frame;
    glViewport(0, 0, width, height);
    glm::vec4 bg = camera ? camera->backgroundColor : glm::vec4(0.19f, 0.30f, 0.47f, 1.0f);
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glClearStencil(0);
    // glClear obeys the write masks, so both must be open here or the old depth and stencil values
    // would survive.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // Returning only after the clear lets a frame without a camera show the plain background
    // instead of stale pixels.
    if (!_ready || !camera) return;

    glm::mat4 view = camera->worldToCameraMatrix();
    // The vertical scale is kept and the horizontal one derived from it and the target's size: at
    // 200 x 100 pixels, proj[0][0] becomes half of proj[1][1], so circles stay round.
    glm::mat4 proj = camera->projectionMatrix();
    // The camera's aspect follows Screen; the target's size is what counts here.
    proj[0][0] = proj[1][1] * static_cast<float>(height) / static_cast<float>(std::max(width, 1));
    glm::mat4 viewProj = proj * view;
    glm::vec3 cameraPos = camera->transform().position();

    _batchList.Clear();
    _shadows.clear();
    _holeDiscs.clear();
    _rings.clear();
    _pops.clear();
    CollectMeshes(viewProj, view, stats);
    CollectHoles(view);
    // Built once both collectors are done, as each of them adds to the list.
    const std::vector<Batch>& batches = _batchList.Build();
    bool holes = !_holeDiscs.empty();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    const RenderSettings& s = RenderSettings::current();
    _lit.Use();
    glUniformMatrix4fv(_lit.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // A direction of zero length cannot be normalised, so the light then falls straight down.
    glm::vec3 light = glm::length(s.lightDirection) > 1e-6f ? glm::normalize(s.lightDirection) : glm::vec3(0, -1, 0);
    glUniform3fv(_lit.Uniform("uLightDir"), 1, glm::value_ptr(light));
    glUniform3fv(_lit.Uniform("uLightColor"), 1, glm::value_ptr(s.lightColor));
    glUniform3fv(_lit.Uniform("uAmbient"), 1, glm::value_ptr(s.ambientColor));
    glUniform1i(_lit.Uniform("uTex"), 0);
    SetFogUniforms(_lit, cameraPos, _sinkColor, _sinkDepth);

    if (holes) {
        // Mark the openings; the ground then skips the marked pixels.
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        // With the depth test off every covered pixel counts as a pass, so GL_REPLACE writes the
        // reference value 1 wherever a disc lies. Colour and depth stay untouched. Objects
        // standing in front of a hole are not affected by the marks, as only cutByHoles batches
        // test them.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        std::vector<InstanceData> discs;
        for (const glm::mat4& m : _holeDiscs) discs.push_back({m, glm::vec4(1.0f)});
        // Runs under the lit program selected above, with the same view-projection as the ground,
        // so the marks line up with what is drawn next.
        DrawInstances(Mesh(HoleMesh(kDiscMesh)), discs);
        ++stats.drawCalls;
        // Everything switched off for the marking comes back on here; the batches need the colour
        // and depth writes.
        glEnable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    bool shadowsDrawn = false;
    for (const Batch& b : batches) {
        // Shadows belong on top of the opaque surfaces and under the blended ones. This relies on
        // the batches arriving with the transparent and late-queue ones at the end; a queue of
        // 2500 or more counts as late even for an opaque batch.
        if (!shadowsDrawn && (b.key.transparent || b.key.queue >= 2500)) {
            DrawShadows(viewProj, holes, stats);
            // DrawShadows may have switched programs. The lit program keeps its uniform values, so
            // selecting it again is enough.
            _lit.Use();
            shadowsDrawn = true;
        }
        DrawBatch(b, holes, stats);
    }
    // Covers a frame in which no batch was transparent or late, including one with no batches at
    // all.
    if (!shadowsDrawn) DrawShadows(viewProj, holes, stats);
    DrawRings(viewProj, stats);
    DrawEffects(viewProj, view, cameraPos, stats);

    // Leaves the stencil test and blending off and depth writes on, a plain state for whatever
    // draws next, such as the UI.
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace gp
