/*
 * Builds a framebuffer from a colour renderbuffer and a combined depth and stencil one, and
 * deletes all three with the object, which therefore needs its context still current.
 */
#include "platform/render/RenderTarget.h"

#include "platform/core/Log.h"

namespace gp {

RenderTarget::~RenderTarget() {
    if (_fbo) glDeleteFramebuffers(1, &_fbo);
    GLuint rbs[2] = {_color, _depth};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
}

// Leaves the new framebuffer bound, also when it returns false.
bool RenderTarget::Create(int width, int height) {
    _width = width;
    _height = height;
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glGenRenderbuffers(1, &_color);
    glBindRenderbuffer(GL_RENDERBUFFER, _color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    glGenRenderbuffers(1, &_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, _depth);
    // The stencil bits are needed by the scene renderer, which marks hole openings in them.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) Log::Error("Offscreen framebuffer " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
    return ok;
}

}  // namespace gp
