/*
 * Draws text requests as textured quads from glyphs that FreeType renders on first use. Draw()
 * decodes the UTF-8 text, wraps it by glyph advances, places the lines in the box and sends one
 * batch of triangles. Each pixel size has its own atlas texture, filled row by row, and the single
 * FreeType face is switched to the size in hand before it is read. The constructor sets _ok only
 * once font, shader and buffers are ready, and Draw() does nothing without it. BeginFrame()
 * supplies the screen size that maps pixels to clip space.
 */
#include "platform/render/FallbackTextDrawer.h"

#include <ft2build.h>

#include <algorithm>
#include <cmath>
#include FT_FREETYPE_H

#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"
#include "platform/text/FontLibrary.h"

namespace gp {

namespace {

constexpr int kAtlasSize = 1024;

// Positions are pixels with y up: 0 maps to -1 and uScreen to +1.
const char* kTextVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uClip holds the least x and y, then the greatest x and y, in window pixels. The atlas has one
// channel, so its red value is glyph coverage and scales the alpha.
const char* kTextFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
uniform vec4 uClip;
out vec4 fragColor;
void main() {
    if (gl_FragCoord.x < uClip.x || gl_FragCoord.y < uClip.y || gl_FragCoord.x > uClip.z || gl_FragCoord.y > uClip.w)
        discard;
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// The Latin face the text stack would use: the game's own, else an installed one.
const gp::FontFace* FindFont() {
    return FontLibrary::Default().Face(FontSlot::Latin);
}

}  // namespace

// Owns both FreeType handles. The face goes before its library, because FT_Done_FreeType also
// destroys the faces still open in it.
struct FallbackTextDrawer::FontFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FontFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// Reads the sequence length from the lead byte, then shifts in six bits per continuation byte. The
// bytes E2 82 AC start with 2, become 0x82, and end as 0x20AC.
std::vector<uint32_t> DecodeUtf8Codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Counts the continuation bytes; -1 marks a byte that cannot start a sequence.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the string is bad, and this test keeps the loop from
        // reading past it.
        bool good = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; good && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            good = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!good) {
            out.push_back(0xFFFD);
            // Skips one byte only, so a valid character right after a broken sequence is still
            // decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

FallbackTextDrawer::FallbackTextDrawer() : _face(std::make_unique<FontFace>()) {
    const gp::FontFace* found = FindFont();
    std::string file = found ? found->file : std::string(), why;
    const int index = found ? found->faceIndex : 0;
    // Checks the file before FreeType opens it, with a limit of 128 MiB.
    if (!file.empty() && safefile::CheckRegular(file, 128u << 20, why) != safefile::ReadStatus::Ok) {
        Log::Warning("No font for labels: " + safefile::Quoted(file) + " " + why + "; text is not drawn");
        return;
    }
    // FreeType returns non-zero on failure. The order matters: the library must exist before a
    // face is opened, and an empty path skips both calls.
    if (file.empty() || FT_Init_FreeType(&_face->library) ||
        FT_New_Face(_face->library, file.c_str(), index, &_face->face)) {
        Log::Warning("No font for labels (found '" + file + "'); text is not drawn");
        return;
    }
    if (!_program.Build("fallback text", kTextVs, kTextFs)) return;
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glEnableVertexAttribArray(0);
    // The attribute offsets follow Vert's layout and the locations in the vertex shader, so the
    // three must change together.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<const void*>(offsetof(Vert, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<const void*>(offsetof(Vert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<const void*>(offsetof(Vert, color)));
    glBindVertexArray(0);
    _ok = true;
}

// Needs the GL context to be current if anything was created; after an early return in the
// constructor there is nothing to delete.
FallbackTextDrawer::~FallbackTextDrawer() {
    for (auto& [px, atlas] : _atlases) glDeleteTextures(1, &atlas.texture);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
}

// Creates the atlas on first use of a size. std::map keeps references valid when other sizes are
// added, so Draw() can hold on to the result.
FallbackTextDrawer::Atlas& FallbackTextDrawer::AtlasFor(int px) {
    auto it = _atlases.find(px);
    if (it != _atlases.end()) return it->second;
    Atlas& a = _atlases[px];
    glGenTextures(1, &a.texture);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    // Starts the texture at zero so that the gaps between glyphs have no coverage.
    std::vector<unsigned char> zero(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Must come before the metrics are read, since they belong to the face's current size.
    FT_Set_Pixel_Sizes(_face->face, 0, static_cast<FT_UInt>(px));
    const FT_Size_Metrics& m = _face->face->size->metrics;
    // FreeType gives these in 1/64 pixel: 1184 means 18.5 pixels.
    a.ascender = static_cast<float>(m.ascender) / 64.0f;
    a.descender = static_cast<float>(m.descender) / 64.0f;
    a.lineHeight = static_cast<float>(m.height) / 64.0f;
    return a;
}

// Returns the cached glyph or renders and packs it. The entry is added before loading, so a glyph
// that fails to load stays cached as empty and is not tried again each frame.
const FallbackTextDrawer::Glyph& FallbackTextDrawer::GlyphFor(Atlas& a, int px, uint32_t cp) {
    if (auto it = a.glyphs.find(cp); it != a.glyphs.end()) return it->second;
    Glyph& g = a.glyphs[cp];
    // The face may have been left at another atlas's size.
    FT_Set_Pixel_Sizes(_face->face, 0, static_cast<FT_UInt>(px));
    if (FT_Load_Char(_face->face, cp, FT_LOAD_RENDER)) return g;
    FT_GlyphSlot slot = _face->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.size = {static_cast<float>(w), static_cast<float>(h)};
    g.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
    // A space has no bitmap but still needs the advance set above.
    if (w == 0 || h == 0) return g;
    // Starts a new row below the tallest glyph of this one. The spare pixel between glyphs keeps
    // linear filtering from blending in a neighbour.
    if (a.penX + w + 1 > kAtlasSize) {
        a.penX = 0;
        a.penY += a.rowHeight + 1;
        a.rowHeight = 0;
    }
    if (a.penY + h > kAtlasSize) return g;  // full: the glyph keeps its advance only
    // Packs the rows tightly, as the bitmap's pitch can be larger than its width.
    std::vector<unsigned char> rows(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, w, rows.begin() + static_cast<ptrdiff_t>(y) * w);
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, a.penX, a.penY, w, h, GL_RED, GL_UNSIGNED_BYTE, rows.data());
    g.uvMin = glm::vec2(static_cast<float>(a.penX), static_cast<float>(a.penY)) / static_cast<float>(kAtlasSize);
    g.uvMax = glm::vec2(static_cast<float>(a.penX + w), static_cast<float>(a.penY + h)) / static_cast<float>(kAtlasSize);
    a.penX += w + 1;
    a.rowHeight = std::max(a.rowHeight, h);
    return g;
}

// At least 1 each way, because the vertex shader divides by this size.
void FallbackTextDrawer::BeginFrame(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
}

void FallbackTextDrawer::Draw(const TextDrawRequest& req) {
    if (!_ok) return;
    // Whole sizes from 4 to 256 limit how many atlases can be made.
    int px = std::clamp(static_cast<int>(std::lround(req.fontSizePx)), 4, 256);
    Atlas& atlas = AtlasFor(px);
    std::string plain = req.richText ? RichText::Strip(req.text, " ") : req.text;
    std::vector<uint32_t> cps = DecodeUtf8Codepoints(plain);
    float boxW = req.max.x - req.min.x, boxH = req.max.y - req.min.y;
    auto advance = [&](uint32_t cp) { return GlyphFor(atlas, px, cp).advance; };
    std::vector<LaidOutLine> lines = WrapText(cps, std::max(boxW, 1.0f), advance);

    // Alignment 5, for example, gives column 2 and row 1: right, middle.
    int col = static_cast<int>(req.alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = static_cast<int>(req.alignment) / 3;  // 0 top, 1 middle, 2 bottom
    // WrapText returns at least one line even for empty text, so size() - 1 cannot wrap round. The
    // descender is negative below the baseline, so subtracting it adds height.
    float blockH = atlas.lineHeight * static_cast<float>(lines.size() - 1) + (atlas.ascender - atlas.descender);
    // Middle case: a box from y 100 to 150 with a block 20 high gives a top of 135, leaving 15
    // above and below.
    float top = row == 0 ? req.max.y : row == 1 ? req.min.y + (boxH + blockH) * 0.5f : req.min.y + blockH;
    float baseline = top - atlas.ascender;
    _verts.clear();
    for (const LaidOutLine& line : lines) {
        float x = col == 0 ? req.min.x : col == 1 ? req.min.x + (boxW - line.width) * 0.5f : req.max.x - line.width;
        // Starts each line on a whole pixel, so that filtering does not blur the glyphs.
        x = std::round(x);
        float y = std::round(baseline);
        for (uint32_t cp : line.codepoints) {
            const Glyph& g = GlyphFor(atlas, px, cp);
            // uvMax stays 0 for a glyph that found no room in the atlas; it moves the pen but
            // draws nothing.
            if (g.size.x > 0 && g.uvMax.x > 0) {
                glm::vec2 p0(x + g.bearing.x, y + g.bearing.y - g.size.y), p1 = p0 + g.size;
                // Atlas rows run top-down: uvMin.y is the glyph's top.
                Vert v0{p0, {g.uvMin.x, g.uvMax.y}, req.color}, v1{{p1.x, p0.y}, {g.uvMax.x, g.uvMax.y}, req.color};
                Vert v2{p1, {g.uvMax.x, g.uvMin.y}, req.color}, v3{{p0.x, p1.y}, {g.uvMin.x, g.uvMin.y}, req.color};
                _verts.insert(_verts.end(), {v0, v1, v2, v0, v2, v3});
            }
            x += g.advance;
        }
        // y points up, so the next line is lower.
        baseline -= atlas.lineHeight;
    }
    if (_verts.empty()) return;
    _program.Use();
    glUniform2f(_program.Uniform("uScreen"), static_cast<float>(_width), static_cast<float>(_height));
    glUniform4f(_program.Uniform("uClip"), req.clip.x, req.clip.y, req.clip.z, req.clip.w);
    glUniform1i(_program.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas.texture);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_verts.size() * sizeof(Vert)), _verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_verts.size()));
    glBindVertexArray(0);
}

}  // namespace gp
