#pragma once
// Rendered glyphs of one face at one pixel size, packed on shelves into 8-bit
// coverage pages. A full page first grows (its glyphs keep their pixel
// positions, so only the normalised UVs change), then a new page starts.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace gp {

class FontFace;

struct AtlasPage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // width * height coverage values, rows top to bottom
    // Set whenever pixels or size changed; a renderer re-uploads and clears it.
    bool dirty = true;
};

struct AtlasGlyph {
    int page = 0;
    glm::ivec4 rect{0};     // x, y, width, height in page pixels; empty for blank glyphs
    glm::ivec2 bearing{0};  // left and top of the bitmap from the pen on the baseline (y up)
};

class GlyphAtlas {
public:
    GlyphAtlas(FontFace& face, int pixelSize, int initialSize = 256, int maxSize = 2048);

    // Renders on first request; blank or unrenderable glyphs get an empty rect.
    const AtlasGlyph& Glyph(uint32_t glyphIndex);

    FontFace& Face() const { return _face; }
    int PixelSize() const { return _pixelSize; }
    const std::vector<AtlasPage>& Pages() const { return _pages; }
    bool Dirty() const;
    void ClearDirty();
    // Normalised u0, v0, u1, v1 of a rect on a page, at the page's current size.
    glm::vec4 Uv(int page, const glm::ivec4& rect) const;

private:
    struct Shelf {
        int y, height, x;
    };
    bool Place(int w, int h, int& page, int& x, int& y);
    bool PlaceOn(int page, int w, int h, int& x, int& y);
    void Grow(int page);
    void AddPage();

    FontFace& _face;
    int _pixelSize;
    int _initialSize, _maxSize;
    std::vector<AtlasPage> _pages;
    std::vector<std::vector<Shelf>> _shelves;  // per page
    std::unordered_map<uint32_t, AtlasGlyph> _glyphs;
};

}  // namespace gp
