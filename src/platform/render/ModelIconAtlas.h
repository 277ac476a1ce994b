#pragma once
// Pictures of 3D models for the UI: an Image whose sprite is "model:NAME"
// shows the mesh NAME of the MeshLibrary, rendered once, offscreen, from a
// three-quarter view into a cell of one atlas texture. A name is asked for
// during the UI pass and drawn into the atlas before the next frame, so a
// new picture shows from its second frame on. Headless runs never render,
// so they never pay for it.
#include <map>
#include <set>
#include <string>

#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"

namespace gp {

class ModelIconAtlas {
public:
    static constexpr int kCell = 128;
    static constexpr int kColumns = 8;  // 8 x 8 cells

    ModelIconAtlas() = default;
    ~ModelIconAtlas();
    ModelIconAtlas(const ModelIconAtlas&) = delete;
    ModelIconAtlas& operator=(const ModelIconAtlas&) = delete;

    // The mesh name a sprite asks for; empty when the sprite is no model picture.
    static std::string ModelOf(const std::string& sprite);
    // The cell holding the picture of `mesh`, or -1 while it is not drawn yet
    // (it is queued) or the atlas is full.
    int Cell(const std::string& mesh);
    // Draws the queued pictures; keeps the caller's framebuffer and viewport.
    void RenderPending();
    GLuint texture() const { return _texture; }

private:
    bool Setup();
    std::map<std::string, int> _cells;
    std::set<std::string> _pending;
    GlProgram _program;
    GLuint _fbo = 0, _texture = 0, _depth = 0, _vao = 0, _vbo = 0, _ibo = 0;
    bool _tried = false, _ok = false;
};

}  // namespace gp
