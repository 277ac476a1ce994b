#pragma once
// Draws the world as one camera sees it: instanced mesh batches lit by the
// directional light, fog, holes cut into the ground with the stencil, blob
// shadows, then particles and trails as camera-facing quads. Reads the
// components; never changes them.
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "platform/render/Batching.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/TextureCache.h"

namespace gp {

class Camera;

struct RenderStats {
    int drawCalls = 0;
    int batches = 0;
    int instances = 0;  // meshes drawn after culling
    int culled = 0;
    int particles = 0;
    int uiQuads = 0;
    int texts = 0;
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init();
    // Into the bound framebuffer, width x height pixels. A null camera clears
    // to the default background.
    void Render(const Camera* camera, int width, int height, RenderStats& stats);

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0, instances = 0;
        GLsizei indexCount = 0;
        uint64_t version = 0;
    };
    struct Shadow {
        glm::vec4 centreHalf;  // centre x, z and half extents x, z on the ground
        float alpha;
    };
    struct TrailPoint {
        glm::vec3 position;
        double time;
    };
    struct TrailHistory {
        std::vector<TrailPoint> points;
        uint64_t clearCount = 0;
        uint64_t seenFrame = 0;
    };
    struct Ring {
        glm::vec4 shape;  // centre x, z; inner and outer radius
        glm::vec4 color;
        float y;
    };
    struct Pop {
        glm::vec3 at;
        float age;    // seconds
        float scale;  // world units: the hole's radius or the item's
        uint32_t seed;
    };
    struct ColorVertex {
        glm::vec3 position;
        glm::vec4 color;
    };

    GpuMesh& Mesh(uint32_t id);
    void DrawBatch(const Batch& batch, bool holes, RenderStats& stats);
    void DrawInstances(const GpuMesh& mesh, const std::vector<InstanceData>& instances);
    void CollectMeshes(const glm::mat4& viewProj, const glm::mat4& view, RenderStats& stats);
    void CollectHoles(const glm::mat4& view);
    void DrawRings(const glm::mat4& viewProj, RenderStats& stats);
    void DrawShadows(const glm::mat4& viewProj, bool holes, RenderStats& stats);
    void DrawEffects(const glm::mat4& viewProj, const glm::mat4& view, glm::vec3 cameraPos, RenderStats& stats);
    void AppendTrails(glm::vec3 cameraPos);

    GlProgram _lit, _shadow, _color, _ring;
    TextureCache _textures;
    std::vector<GpuMesh> _meshes;  // by MeshLibrary id
    BatchList _batchList;
    std::vector<glm::mat4> _holeDiscs;
    std::vector<Shadow> _shadows;
    std::vector<Ring> _rings;
    std::vector<Pop> _pops;
    std::vector<ColorVertex> _effectVerts;
    std::unordered_map<uint64_t, TrailHistory> _trails;  // by TrailRenderer instance id
    uint64_t _frame = 0;
    GLuint _shadowVao = 0, _shadowQuad = 0, _shadowInstances = 0;
    GLuint _effectVao = 0, _effectVbo = 0;
    GLuint _ringVao = 0;
    float _sinkDepth = 2.5f;
    glm::vec3 _sinkColor{0.03f, 0.03f, 0.06f};
    bool _ready = false;
};

}  // namespace gp
