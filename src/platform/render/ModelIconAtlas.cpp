/*
 * Draws pictures of models into the cells of one square texture, each on first demand. Cell
 * answers with the index of a finished picture, or queues the name if there is room and returns
 * -1; RenderPending later draws the queue, so a caller has to ask again after it has run. Setup
 * makes the GL objects inside the first RenderPending that has work, and a failure there is final.
 * RenderPending and the destructor need the GL context to be current.
 */
#include "platform/render/ModelIconAtlas.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/render/MeshLibrary.h"

namespace gp {

namespace {

// The attribute locations match Setup's pointers; 2, the uv, is not read. Turning normals with the
// model matrix is enough because it only rotates and moves. The light directions are fixed to the
// view, as it is the model that turns.
const char* kVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vNormal;
out vec4 vColor;
void main() {
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    gl_Position = uViewProj * uModel * vec4(aPosition, 1.0);
}
)";

// Soft key light, a cool fill from below and a bright rim: a toy on a shelf.
const char* kFs = R"(
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uTint;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float key = max(dot(n, normalize(vec3(-0.4, 0.8, 0.6))), 0.0);
    float fill = max(dot(n, normalize(vec3(0.6, -0.2, 0.4))), 0.0);
    float rim = pow(1.0 - max(n.z, 0.0), 3.0);
    vec3 c = vColor.rgb * uTint.rgb * (0.45 + 0.7 * key + 0.2 * fill) + vec3(0.25) * rim;
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

}  // namespace

// Setup can stop partway, so each handle is tested on its own.
ModelIconAtlas::~ModelIconAtlas() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    if (_texture) glDeleteTextures(1, &_texture);
    if (_depth) glDeleteRenderbuffers(1, &_depth);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    GLuint buffers[2] = {_vbo, _ibo};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
}

std::string ModelIconAtlas::ModelOf(const std::string& sprite) {
    // Only a prefix at the very start counts: "model:Box" gives "Box", a name without it an empty
    // string.
    return sprite.rfind("model:", 0) == 0 ? sprite.substr(6) : std::string();
}

int ModelIconAtlas::Cell(const std::string& mesh) {
    auto it = _cells.find(mesh);
    if (it != _cells.end()) return it->second;
    // Queued names count towards the limit too, so RenderPending does not number a cell past the
    // last. Once the atlas is full, new names keep getting -1.
    if (static_cast<int>(_cells.size() + _pending.size()) < kColumns * kColumns) _pending.insert(mesh);
    return -1;
}

bool ModelIconAtlas::Setup() {
    _tried = true;
    if (!_program.Build("model icon", kVs, kFs)) return false;
    const int size = kCell * kColumns;
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size, size);
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("The model icon atlas framebuffer is incomplete; model pictures stay blank");
        return false;
    }
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The index buffer binding is part of the vertex array's state, so the vertex array has to be
    // bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    return true;
}

void ModelIconAtlas::RenderPending() {
    if (_pending.empty()) return;
    // Read before Setup runs, which binds its own framebuffer and changes the viewport.
    GLint previous = 0, viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_VIEWPORT, viewport);
    if (!_tried) _ok = Setup();
    if (!_ok) {
        // Dropping the queue keeps names from piling up. Setup fails before it sets the viewport,
        // so only the framebuffer is put back.
        _pending.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    // glClear ignores the viewport; the scissor keeps it to one cell, so finished neighbours
    // survive.
    glEnable(GL_SCISSOR_TEST);
    _program.Use();
    glBindVertexArray(_vao);
    for (const std::string& name : _pending) {
        const MeshEntry& entry = MeshLibrary::Instance().Get(name);
        // Cells are numbered in drawing order, along a row from the left and then the row above.
        // Storing the name after the draw is what moves the next one on.
        const int cell = static_cast<int>(_cells.size());
        const int x = (cell % kColumns) * kCell, y = (cell / kColumns) * kCell;
        glViewport(x, y, kCell, kCell);
        glScissor(x, y, kCell, kCell);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A three-quarter view, the model filling the cell with a small margin.
        const Bounds b = entry.data.ComputeBounds();
        // The radius is half the diagonal, so the model fits however it is turned: a unit box
        // gives 0.866 and a view of 0.909 each way. The minimum keeps the projection from dividing
        // by zero when the mesh is empty.
        const float r = std::max(b.radius(), 1e-4f);
        // Read from the last factor up: centre on the origin, turn about Y, then tilt about X.
        glm::mat4 model = glm::rotate(glm::mat4(1.0f), glm::radians(25.0f), {1, 0, 0}) *
                          glm::rotate(glm::mat4(1.0f), glm::radians(-35.0f), {0, 1, 0}) *
                          glm::translate(glm::mat4(1.0f), -b.center());
        glm::mat4 viewProj = glm::ortho(-r * 1.05f, r * 1.05f, -r * 1.05f, r * 1.05f, -4 * r, 4 * r);
        glUniformMatrix4fv(_program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(_program.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
        glUniform4f(_program.Uniform("uTint"), 1, 1, 1, 1);
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(entry.data.vertices.size() * sizeof(Vertex)),
                     entry.data.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(entry.data.indices.size() * sizeof(uint32_t)),
                     entry.data.indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(entry.data.indices.size()), GL_UNSIGNED_INT, nullptr);
        _cells[name] = cell;
    }
    _pending.clear();
    glBindVertexArray(0);
    // The framebuffer and viewport get their saved values back. Blending, culling and the stencil,
    // scissor and depth tests are left off whatever they were, so later drawing must set its own.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace gp
