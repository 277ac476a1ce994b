/*
 * Compiles a vertex and a fragment body under a version header chosen for the current context, and
 * links them into one program. Build() swaps in the new program only after every stage has
 * succeeded.
 */
#include "platform/render/GlProgram.h"

#include "platform/core/Log.h"

namespace gp {

namespace {

// Returns 0 on failure, after logging the message and deleting the shader.
GLuint Compile(const std::string& name, GLenum stage, const std::string& source) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("Shader '" + name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                   ") does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

bool GlProgram::ContextIsEs() {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString returns null without a current context, which counts as not ES.
    return v && std::string(v).rfind("OpenGL ES", 0) == 0;
}

GlProgram::~GlProgram() {
    if (_id) glDeleteProgram(_id);
}

bool GlProgram::Build(const std::string& name, const char* vertexBody, const char* fragmentBody) {
    // The version directive must come before any other code, so the bodies must not carry their
    // own.
    std::string header = ContextIsEs() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                       : "#version 330 core\n";
    GLuint vs = Compile(name, GL_VERTEX_SHADER, header + vertexBody);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, header + fragmentBody);
    // Both stages are compiled before this test, so errors in both are logged in one go.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion; it lives on until the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("Shader '" + name + "' does not link: " + log);
        glDeleteProgram(p);
        return false;
    }
    // A failed rebuild returns earlier and leaves the previous program usable.
    if (_id) glDeleteProgram(_id);
    _id = p;
    return true;
}

}  // namespace gp
