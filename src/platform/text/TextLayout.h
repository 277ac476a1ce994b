#pragma once
// Text laid out into quads. Coordinates are pixels with y down, relative to
// the top-left of the layout box; a renderer adds the element's position.
//
// Drawing a layout: for each glyph quad, sample `atlas->Pages()[page]` at
// `Uv()` (read at draw time: a page that grew keeps its glyphs' pixels but
// changes their UVs) and tint by `color`. Upload pages whose `dirty` is set,
// then GlyphAtlas::ClearDirty(). Sprite quads name an icon of the text's
// sprite set by index.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/ui/Text.h"

namespace gp {

struct TextStyle {
    float fontSize = 36.0f;            // pixels per em
    std::string language = "English";  // the game's language name
    TextAlignment alignment = TextAlignment::TopLeft;
    float maxWidth = 0.0f;             // wrap beyond this width; 0 = no wrapping
    float boxHeight = 0.0f;            // for vertical alignment; 0 = the text's own height
    float lineSpacing = 1.0f;          // multiple of the font's line height
    bool richText = true;              // read <b>, <color>, <sprite>, <link> tags
    glm::vec4 color{1.0f};             // where no <color> tag says otherwise
};

struct GlyphQuad {
    glm::vec2 position{0.0f};  // top-left
    glm::vec2 size{0.0f};
    GlyphAtlas* atlas = nullptr;  // owned by the FontLibrary, lives as long as it
    int page = 0;
    glm::ivec4 atlasRect{0};   // x, y, w, h in page pixels
    glm::vec4 color{1.0f};
    uint32_t glyphId = 0;      // in atlas->Face()
    uint32_t textIndex = 0;    // byte offset of its cluster in TextLayout::plainText
    int line = 0;

    glm::vec4 Uv() const { return atlas ? atlas->Uv(page, atlasRect) : glm::vec4(0.0f); }
};

struct SpriteQuad {
    glm::vec2 position{0.0f};  // top-left of a square one line high
    glm::vec2 size{0.0f};
    int index = -1;            // -1 for a sprite given by name
    glm::vec4 color{1.0f};
    int line = 0;
};

// One rectangle per line a link spans.
struct LinkRect {
    std::string id;
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    int line = 0;
};

struct LineMetrics {
    float left = 0.0f;       // x where the line starts after alignment
    float width = 0.0f;      // without trailing spaces
    float top = 0.0f;
    float baseline = 0.0f;
    float ascent = 0.0f;     // above the baseline
    float descent = 0.0f;    // below it
    float height = 0.0f;     // distance to the next line's top
    uint32_t textBegin = 0;  // byte range in plainText
    uint32_t textEnd = 0;
};

struct TextLayout {
    std::string plainText;  // markup removed, invalid UTF-8 replaced; sprites are U+FFFC
    std::vector<GlyphQuad> glyphs;  // in visual order, line by line
    std::vector<SpriteQuad> sprites;
    std::vector<LinkRect> links;
    std::vector<LineMetrics> lines;
    glm::vec2 size{0.0f};   // widest line and the sum of line heights
};

TextLayout Shape(FontLibrary& fonts, const std::string& utf8, const TextStyle& style);
// Through FontLibrary::Default().
TextLayout Shape(const std::string& utf8, const TextStyle& style);

}  // namespace gp
