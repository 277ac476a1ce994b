/*
 * Runs a frame in a fixed order: queued model pictures, the scene, then the UI over it. None of
 * them runs unless both the scene and the UI initialised.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/FallbackTextDrawer.h"

namespace gp {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init() {
    _ready = _scene.Init() && _ui.Init();
    if (!_ready) {
        Log::Error("The renderer cannot start on this GL context; the window stays blank");
        return false;
    }
    if (!_text) _text = std::make_unique<FallbackTextDrawer>();
    _ui.SetModelIcons(&_icons);
    return true;
}

void Renderer::Render(int width, int height) {
    // Reset before the early return, so a skipped frame does not report the previous frame's
    // counts.
    _stats = RenderStats{};
    if (!_ready || width <= 0 || height <= 0) return;
    _icons.RenderPending();  // pictures last frame's UI asked for
    _scene.Render(Camera::main(), width, height, _stats);
    _ui.Render(width, height, _text.get(), _stats);
}

}  // namespace gp
