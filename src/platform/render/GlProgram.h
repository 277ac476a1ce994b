#pragma once
// A linked GL shader program. Sources are written in the shared subset of
// GLSL ES 3.00 and GLSL 3.30; Build() puts the header that suits the context
// in front, so the same text serves WebGL 2, GL ES 3 and desktop core GL.
#include <string>

#include "platform/render/GlApi.h"

namespace gp {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // True when the current context is OpenGL ES (or WebGL); read once per context.
    static bool ContextIsEs();

    // Logs the compiler's message and returns false on failure.
    bool Build(const std::string& name, const char* vertexBody, const char* fragmentBody);
    void Use() const { glUseProgram(_id); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_id, name); }
    GLuint id() const { return _id; }

private:
    GLuint _id = 0;
};

}  // namespace gp
