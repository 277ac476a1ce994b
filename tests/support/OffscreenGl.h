#pragma once
// A GL context for tests and benchmarks: a hidden window on the display, or
// SDL's offscreen (EGL) driver when there is no display, plus a framebuffer
// to draw into. Null when neither works, so callers can skip. (Under the
// sanitizers Window::Open pins Mesa's driver so its allocations stay reachable.)
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/render/RenderTarget.h"
#include "platform/window/Window.h"

namespace gp::rendertest {

struct OffscreenGl {
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderTarget> target;
};

// `reason` says why when it returns null.
inline std::unique_ptr<OffscreenGl> MakeOffscreenGl(int width, int height, std::string& reason) {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto gl = std::make_unique<OffscreenGl>();
    WindowSettings settings;
    settings.width = width;
    settings.height = height;
    settings.hidden = true;
    gl->window = Window::Open(settings, reason);
    if (!gl->window) return nullptr;
    gl->target = std::make_unique<RenderTarget>();
    if (!gl->target->Create(width, height)) {
        reason = "no complete offscreen framebuffer";
        return nullptr;
    }
    gl->target->Bind();
    return gl;
}

}  // namespace gp::rendertest
