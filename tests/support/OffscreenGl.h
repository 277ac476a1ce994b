#pragma once
// A GL context for tests and benchmarks: a hidden window on the display, or
// SDL's offscreen (EGL) driver when there is no display, plus a framebuffer
// to draw into. Null when neither works, so callers can skip.
#include <dlfcn.h>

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

// Mesa's software driver keeps allocations for the life of the process; if it
// is unloaded before exit, LeakSanitizer sees them as leaks of ours.
inline void PinMesaDriver() {
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    const char* paths[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
                           "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"};
    for (const char* p : paths)
        if (dlopen(p, RTLD_NOW | RTLD_NODELETE)) return;
}

// `reason` says why when it returns null.
inline std::unique_ptr<OffscreenGl> MakeOffscreenGl(int width, int height, std::string& reason) {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    PinMesaDriver();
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
