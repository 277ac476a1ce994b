#pragma once
// Labels until the full text stack lands: the text stack's Latin face,
// FreeType glyphs in an atlas per pixel size, left-to-right
// Latin layout with word wrap. Scripts the face lacks come out as boxes or
// gaps. With no font at all it logs once and draws nothing.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/TextDrawer.h"

namespace gp {

struct LaidOutLine {
    std::vector<uint32_t> codepoints;
    float width = 0.0f;
};

// Splits text into lines no wider than maxWidth (pixels), breaking at spaces
// (a word longer than a line is cut) and at '\n'. Pure; `advance` gives each
// code point's width.
template <class AdvanceFn>
std::vector<LaidOutLine> WrapText(const std::vector<uint32_t>& text, float maxWidth, AdvanceFn&& advance);

// UTF-8 to code points; bad bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8Codepoints(const std::string& s);

class FallbackTextDrawer : public ITextDrawer {
public:
    FallbackTextDrawer();
    ~FallbackTextDrawer() override;
    bool ok() const { return _ok; }

    void BeginFrame(int width, int height) override;
    void Draw(const TextDrawRequest& request) override;

private:
    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};
        glm::vec2 size{0.0f}, bearing{0.0f};  // pixels
        float advance = 0.0f;
    };
    struct Atlas {
        GLuint texture = 0;
        int penX = 0, penY = 0, rowHeight = 0;
        float ascender = 0.0f, descender = 0.0f, lineHeight = 0.0f;
        std::unordered_map<uint32_t, Glyph> glyphs;
    };
    struct Vert {
        glm::vec2 position, uv;
        glm::vec4 color;
    };
    Atlas& AtlasFor(int px);
    const Glyph& GlyphFor(Atlas& atlas, int px, uint32_t cp);

    struct FontFace;
    std::unique_ptr<FontFace> _face;
    std::map<int, Atlas> _atlases;  // by pixel size
    GlProgram _program;
    GLuint _vao = 0, _vbo = 0;
    std::vector<Vert> _verts;
    int _width = 1, _height = 1;
    bool _ok = false;
};

template <class AdvanceFn>
std::vector<LaidOutLine> WrapText(const std::vector<uint32_t>& text, float maxWidth, AdvanceFn&& advance) {
    std::vector<LaidOutLine> lines(1);
    size_t lastSpace = SIZE_MAX;  // index in the current line
    for (uint32_t cp : text) {
        LaidOutLine* line = &lines.back();
        if (cp == '\n') {
            lines.emplace_back();
            lastSpace = SIZE_MAX;
            continue;
        }
        float a = advance(cp);
        if (line->width + a > maxWidth && !line->codepoints.empty() && cp != ' ') {
            LaidOutLine next;
            if (lastSpace != SIZE_MAX) {
                // Move the last word down; the space itself goes.
                next.codepoints.assign(line->codepoints.begin() + static_cast<long>(lastSpace) + 1,
                                       line->codepoints.end());
                line->codepoints.resize(lastSpace);
            }
            line->width = 0.0f;
            for (uint32_t c : line->codepoints) line->width += advance(c);
            for (uint32_t c : next.codepoints) next.width += advance(c);
            lines.push_back(std::move(next));
            line = &lines.back();
            lastSpace = SIZE_MAX;
        }
        if (cp == ' ') lastSpace = line->codepoints.size();
        line->codepoints.push_back(cp);
        line->width += a;
    }
    return lines;
}

}  // namespace gp
