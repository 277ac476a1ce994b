#pragma once
// What the UI renderer needs from the text stack: draw one label in a
// rectangle of the screen. The renderer calls it in hierarchy order, between
// its own quads, with blending on and no depth test; the drawer binds its own
// program, buffers and textures and leaves no other state changed.
#include <string>

#include <glm/glm.hpp>

#include "platform/ui/Text.h"

namespace gp {

struct TextDrawRequest {
    std::string text;        // UTF-8; rich-text markup when richText is set
    bool richText = true;
    glm::vec2 min{0.0f};     // the label's rectangle in pixels, origin bottom-left
    glm::vec2 max{0.0f};
    float fontSizePx = 16.0f;
    glm::vec4 color{1.0f};   // group alpha already multiplied in
    TextAlignment alignment = TextAlignment::Center;
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // min x, min y, max x, max y in pixels
    std::string spriteAsset;  // the set <sprite=N> icons come from (Text::spriteAsset)
};

class ITextDrawer {
public:
    virtual ~ITextDrawer() = default;
    // Once per frame before any Draw, with the target's size in pixels.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void Draw(const TextDrawRequest& request) = 0;
    virtual void EndFrame() {}
};

}  // namespace gp
