#pragma once
// An offscreen framebuffer with colour, depth and stencil, for tests,
// benchmarks and screenshots that must not depend on a visible window.
#include <cstdint>
#include <vector>

#include "platform/render/GlApi.h"

namespace gp {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool Create(int width, int height);  // needs a current context
    void Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, _fbo); }
    static void BindDefault() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }
    int width() const { return _width; }
    int height() const { return _height; }

private:
    GLuint _fbo = 0, _color = 0, _depth = 0;
    int _width = 0, _height = 0;
};

}  // namespace gp
