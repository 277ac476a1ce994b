#pragma once
// The window's renderer: the world through Camera::main(), then the UI on
// top. Needs a current GL context (ES 3.0 or 3.3 core). The host registers
// Render as an engine render hook; it reads component state and never
// changes game state.
#include <memory>

#include "platform/render/ModelIconAtlas.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextDrawer.h"
#include "platform/render/UiRenderer.h"

namespace gp {

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders; logs and returns false when the context cannot.
    // Installs the fallback text drawer unless one was set before.
    bool Init();
    void SetTextDrawer(std::unique_ptr<ITextDrawer> drawer) { _text = std::move(drawer); }
    ITextDrawer* textDrawer() const { return _text.get(); }

    // One frame into the bound framebuffer of width x height pixels.
    void Render(int width, int height);
    const RenderStats& lastStats() const { return _stats; }

private:
    SceneRenderer _scene;
    UiRenderer _ui;
    ModelIconAtlas _icons;
    std::unique_ptr<ITextDrawer> _text;
    RenderStats _stats;
    bool _ready = false;
};

}  // namespace gp
