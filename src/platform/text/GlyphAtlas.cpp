/*
 * Renders glyphs with FreeType on demand and packs their coverage into square pages. Glyph looks
 * in its cache first; on a miss it renders, asks Place for room and copies the bitmap in. Place
 * tries the last page, growing it up to the maximum size before starting another. Changed pages
 * are marked dirty until ClearDirty is called.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/text/TextLibs.h"

namespace gp {

namespace {

constexpr int kPadding = 1;  // empty texels around each glyph keep bilinear filtering clean

}  // namespace

// _maxSize is clamped against _initialSize, so _initialSize must stay declared before it in the
// class.
GlyphAtlas::GlyphAtlas(FontFace& face, int pixelSize, int initialSize, int maxSize)
    : _face(face), _pixelSize(std::max(1, pixelSize)), _initialSize(std::max(16, initialSize)),
      _maxSize(std::max(_initialSize, maxSize)) {
    AddPage();
}

// _pages and _shelves are parallel, so both get an entry here. The new page is dirty from the
// start.
void GlyphAtlas::AddPage() {
    AtlasPage page;
    page.width = page.height = _initialSize;
    page.pixels.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
    _pages.push_back(std::move(page));
    _shelves.emplace_back();
}

bool GlyphAtlas::Dirty() const {
    for (const AtlasPage& p : _pages)
        if (p.dirty) return true;
    return false;
}

void GlyphAtlas::ClearDirty() {
    for (AtlasPage& p : _pages) p.dirty = false;
}

// Values go stale when the page grows: x 128 with width 32 spans 0.5 to 0.625 on a 256 page, but
// 0.25 to 0.3125 once it is 512 wide. An unknown page gives zeros.
glm::vec4 GlyphAtlas::Uv(int page, const glm::ivec4& rect) const {
    if (page < 0 || page >= static_cast<int>(_pages.size())) return glm::vec4(0.0f);
    const AtlasPage& p = _pages[static_cast<size_t>(page)];
    glm::vec2 size(static_cast<float>(p.width), static_cast<float>(p.height));
    return {static_cast<float>(rect.x) / size.x, static_cast<float>(rect.y) / size.y,
            static_cast<float>(rect.x + rect.z) / size.x, static_cast<float>(rect.y + rect.w) / size.y};
}

bool GlyphAtlas::PlaceOn(int page, int w, int h, int& x, int& y) {
    AtlasPage& p = _pages[static_cast<size_t>(page)];
    std::vector<Shelf>& shelves = _shelves[static_cast<size_t>(page)];
    // The lowest shelf that fits without wasting more than a third of its height.
    Shelf* best = nullptr;
    // For h = 20, a shelf from 20 to 32 high is accepted, since 32 * 2 = 20 * 3 + 4.
    for (Shelf& s : shelves)
        if (s.height >= h && s.height * 2 <= h * 3 + 4 && s.x + w <= p.width && (!best || s.height < best->height))
            best = &s;
    if (!best) {
        int top = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (top + h > p.height || w > p.width) return false;
        shelves.push_back({top, h, 0});
        best = &shelves.back();
    }
    x = best->x;
    y = best->y;
    best->x += w;
    return true;
}

// The row stride changes with the width, so rows are copied one by one. Existing shelves gain room
// on their right and keep their x and y.
void GlyphAtlas::Grow(int page) {
    AtlasPage& p = _pages[static_cast<size_t>(page)];
    int w = std::min(p.width * 2, _maxSize), h = std::min(p.height * 2, _maxSize);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int row = 0; row < p.height; ++row)
        std::memcpy(&pixels[static_cast<size_t>(row) * static_cast<size_t>(w)],
                    &p.pixels[static_cast<size_t>(row) * static_cast<size_t>(p.width)], static_cast<size_t>(p.width));
    p.pixels.swap(pixels);
    p.width = w;
    p.height = h;
    p.dirty = true;
}

// The size check up front makes the loop end: a new page can grow to _maxSize, where the request
// fits. Gaps on earlier pages are not tried again.
bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    if (w > _maxSize || h > _maxSize) return false;
    page = static_cast<int>(_pages.size()) - 1;
    while (!PlaceOn(page, w, h, x, y)) {
        const AtlasPage& p = _pages[static_cast<size_t>(page)];
        if (p.width < _maxSize || p.height < _maxSize) Grow(page);
        else {
            AddPage();
            page = static_cast<int>(_pages.size()) - 1;
        }
    }
    return true;
}

const AtlasGlyph& GlyphAtlas::Glyph(uint32_t glyphIndex) {
    auto found = _glyphs.find(glyphIndex);
    if (found != _glyphs.end()) return found->second;
    // The entry is stored before rendering, so a glyph that fails stays cached as blank and is not
    // tried again. References into an unordered_map survive later insertions.
    AtlasGlyph& glyph = _glyphs[glyphIndex];

    FT_Face ft = _face.Lib().ft;
    // The FreeType face is shared by atlases of other sizes, so the size is set before each
    // render.
    if (!ft || FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(_pixelSize)) != 0) return glyph;
    // Light hinting snaps only vertically, so bitmaps match the unhinted
    // advances the shaper measures with.
    if (FT_Load_Glyph(ft, glyphIndex, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return glyph;
    // Thickening works on the outline here, so it must come before rendering.
    if (_face.syntheticBold) FT_GlyphSlot_Embolden(ft->glyph);
    if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bmp = ft->glyph->bitmap;
    int w = static_cast<int>(bmp.width), h = static_cast<int>(bmp.rows);
    glyph.bearing = {ft->glyph->bitmap_left, ft->glyph->bitmap_top};
    if (w == 0 || h == 0 || bmp.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;

    int page = 0, x = 0, y = 0;
    if (!Place(w + 2 * kPadding, h + 2 * kPadding, page, x, y)) return glyph;
    AtlasPage& p = _pages[static_cast<size_t>(page)];
    for (int row = 0; row < h; ++row) {
        const uint8_t* src = bmp.buffer + static_cast<ptrdiff_t>(row) * bmp.pitch;
        uint8_t* dst = &p.pixels[static_cast<size_t>(y + kPadding + row) * static_cast<size_t>(p.width) +
                                 static_cast<size_t>(x + kPadding)];
        std::memcpy(dst, src, static_cast<size_t>(w));
    }
    p.dirty = true;
    glyph.page = page;
    // The rect leaves the padding out, so it covers the bitmap alone.
    glyph.rect = {x + kPadding, y + kPadding, w, h};
    return glyph;
}

}  // namespace gp
