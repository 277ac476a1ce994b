/*
 * Draws shaped text and inline coin or gem icons as screen-space quads in pixels, y up. A frame
 * runs from BeginFrame through Draw calls to EndFrame, and the frame counter that BeginFrame
 * advances also ages the layout cache. Draw fetches or shapes a layout, brings the atlas textures
 * up to date, then gathers vertices in one shared list that Flush sends to GL and empties. One
 * shader serves glyphs and icons, told apart by a mode number carried in the vertices. The GL
 * calls need a current context, including those in the constructor and destructor.
 */
#include "platform/render/ShapedTextDrawer.h"

#include <algorithm>
#include <cmath>

#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextTable.h"

namespace gp {

namespace {

// Layouts unused for this many frames are dropped (a timer's old texts).
constexpr uint64_t kCacheFrames = 90;

// Maps pixels to clip space: on a screen 800 wide, x = 400 gives 0 and x = 800 gives 1. Y is not
// flipped, so positions must arrive with y up.
const char* kVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out float vMode;
void main() {
    vUv = aUv;
    vColor = aColor;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0 reads glyph coverage from the atlas's red channel; modes 1 and 2 never sample it and
// treat vUv as a position running from -1 to 1 across the icon. The clip rectangle holds min x,
// min y, max x, max y in framebuffer pixels with y up, matching gl_FragCoord.
const char* kFs = R"(
in vec2 vUv;
in vec4 vColor;
flat in float vMode;
uniform sampler2D uAtlas;
uniform vec4 uClip;
out vec4 fragColor;
void main() {
    if (gl_FragCoord.x < uClip.x || gl_FragCoord.y < uClip.y || gl_FragCoord.x > uClip.z || gl_FragCoord.y > uClip.w)
        discard;
    if (vMode < 0.5) {
        fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
        return;
    }
    // Icons drawn from their distance field: a gold coin or a blue gem.
    float aa = fwidth(vUv.x) * 1.5;
    if (vMode < 1.5) {
        float r = length(vUv);
        float a = 1.0 - smoothstep(0.9 - aa, 0.9, r);
        vec3 rim = vec3(0.85, 0.55, 0.08), face = vec3(1.0, 0.8, 0.2);
        vec3 c = mix(face, rim, smoothstep(0.62 - aa, 0.62, r));
        c = mix(c, vec3(1.0, 0.95, 0.7), smoothstep(0.25, 0.0, length(vUv - vec2(-0.25, 0.3))));
        fragColor = vec4(c, a * vColor.a);
    } else {
        float d = abs(vUv.x) + abs(vUv.y) * 0.8;
        float a = 1.0 - smoothstep(0.85 - aa, 0.85, d);
        vec3 c = mix(vec3(0.35, 0.85, 1.0), vec3(0.15, 0.45, 0.95), step(0.0, vUv.x * vUv.y));
        fragColor = vec4(c, a * vColor.a);
    }
}
)";

// Matches without regard to case, so "BlueGem" gives 2. A name with neither word, the empty one
// included, falls back to the coin, 1.
float IconMode(const std::string& spriteAsset) {
    std::string s;
    for (char ch : spriteAsset) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return (s.find("gem") != std::string::npos || s.find("diamond") != std::string::npos) ? 2.0f : 1.0f;
}

}  // namespace

bool ShapedTextDrawer::FontsAvailable(FontLibrary& fonts) { return fonts.Face(FontSlot::Latin) != nullptr; }

// A null library means the shared default one. If the shader fails to build, _ok is not set here
// and Draw relies on that flag to do nothing.
ShapedTextDrawer::ShapedTextDrawer(FontLibrary* fonts) : _fonts(fonts ? *fonts : FontLibrary::Default()) {
    if (!_program.Build("shaped text", kVs, kFs)) return;
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const GLsizei stride = sizeof(Vert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vert, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vert, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vert, color)));
    glEnableVertexAttribArray(3);
    // Each pointer call stores the buffer bound at that moment in the vertex array, so Flush only
    // has to bind the array and refill the same buffer.
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vert, mode)));
    glBindVertexArray(0);
    _ok = true;
}

ShapedTextDrawer::~ShapedTextDrawer() {
    for (auto& [key, tex] : _pages)
        if (tex.id) glDeleteTextures(1, &tex.id);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    if (_vbo) glDeleteBuffers(1, &_vbo);
}

// Pins the language: from here on BeginFrame no longer follows the one in Texts. An empty name
// becomes English. The cache has to go because its keys don't include the language.
void ShapedTextDrawer::SetLanguage(const std::string& language) {
    _fixedLanguage = true;
    if (language == _language) return;
    _language = language.empty() ? std::string("English") : language;
    _cache.clear();
}

// Must come before the frame's first Draw. The size is kept at 1 or more because the vertex shader
// divides by it, and the counter moves off zero because LayoutFor reads a lastFrame of 0 as a new
// entry.
void ShapedTextDrawer::BeginFrame(int width, int height) {
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    ++_frame;
    if (!_fixedLanguage) {
        const char* now = LanguageOf(Texts::CurrentLanguage()).name;
        if (_language != now) {
            _language = now;
            _cache.clear();
        }
    }
}

// A layout last used in frame 10 survives the end of frame 100 and is erased at the end of frame
// 101, when the difference reaches 91.
void ShapedTextDrawer::EndFrame() {
    for (auto it = _cache.begin(); it != _cache.end();)
        it = _frame - it->second.lastFrame > kCacheFrames ? _cache.erase(it) : std::next(it);
}

// Returns a reference into the cache, so it must not be kept past EndFrame or a language change,
// either of which can erase the entry.
const TextLayout& ShapedTextDrawer::LayoutFor(const TextDrawRequest& req, float boxW, float boxH) {
    const int px = std::clamp(static_cast<int>(std::lround(req.fontSizePx)), 4, 256);
    // Everything that changes the shape; colour is applied when drawing.
    std::string key = req.text;
    // The separator keeps the text from running into the numbers: without it, "A" at size 124 and
    // "A1" at size 24 would begin with the same characters.
    key += '\x1f';
    // Box sizes are rounded to whole pixels, so boxes of 100.2 and 100.4 share one entry, shaped
    // with whichever came first.
    key += std::to_string(px) + ':' + std::to_string(std::lround(boxW)) + ':' + std::to_string(std::lround(boxH)) +
           ':' + std::to_string(static_cast<int>(req.alignment)) + (req.richText ? "r" : "p");
    CachedLayout& c = _cache[key];
    if (c.lastFrame == 0) {
        TextStyle style;
        style.fontSize = static_cast<float>(px);
        style.language = _language;
        style.alignment = req.alignment;
        style.maxWidth = boxW;
        style.boxHeight = boxH;
        style.richText = req.richText;
        c.layout = Shape(_fonts, req.text, style);
    }
    c.lastFrame = _frame;
    return c.layout;
}

// Creates the texture object on first use but gives it no storage. Width stays 0 until
// UploadDirtyPages fills it, which is how that method knows a page was never sent.
GLuint ShapedTextDrawer::Texture(GlyphAtlas* atlas, int page) {
    PageTexture& t = _pages[{atlas, page}];
    if (!t.id) {
        glGenTextures(1, &t.id);
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return t.id;
}

void ShapedTextDrawer::UploadDirtyPages() {
    // A page this drawer never uploaded counts as dirty: the library's atlas
    // outlives drawers, and an earlier drawer may have cleared its flags.
    for (GlyphAtlas* atlas : _fonts.Atlases()) {
        const std::vector<AtlasPage>& pages = atlas->Pages();
        bool fresh = false;
        // The lookup itself adds an empty entry for an unknown page, and its zero width marks it
        // as fresh.
        for (size_t i = 0; i < pages.size() && !fresh; ++i) fresh = _pages[{atlas, static_cast<int>(i)}].width == 0;
        if (!atlas->Dirty() && !fresh) continue;
        for (size_t i = 0; i < pages.size(); ++i) {
            const AtlasPage& p = pages[i];
            PageTexture& t = _pages[{atlas, static_cast<int>(i)}];
            if (!p.dirty && t.width != 0) continue;
            Texture(atlas, static_cast<int>(i));
            // Texture binds only when it creates, so an existing page still has to be bound here.
            glBindTexture(GL_TEXTURE_2D, t.id);
            // Rows hold one byte per pixel with no padding; the default alignment of 4 would skew
            // pages whose width isn't a multiple of 4.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // New or resized pages get fresh storage; otherwise the whole page is copied into the
            // storage it already has.
            if (t.width != p.width || t.height != p.height) {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, p.width, p.height, 0, GL_RED, GL_UNSIGNED_BYTE, p.pixels.data());
                t.width = p.width;
                t.height = p.height;
            } else {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, p.width, p.height, GL_RED, GL_UNSIGNED_BYTE, p.pixels.data());
            }
        }
        atlas->ClearDirty();
    }
}

// Sends the gathered triangles as one draw call with one texture and one clip rectangle, so
// callers must flush before either changes. An empty list costs nothing.
void ShapedTextDrawer::Flush(GLuint texture, const glm::vec4& clip) {
    if (_verts.empty()) return;
    _program.Use();
    glUniform2f(_program.Uniform("uScreen"), static_cast<float>(_width), static_cast<float>(_height));
    glUniform4f(_program.Uniform("uClip"), clip.x, clip.y, clip.z, clip.w);
    glUniform1i(_program.Uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_verts.size() * sizeof(Vert)), _verts.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_verts.size()));
    glBindVertexArray(0);
    _verts.clear();
}

void ShapedTextDrawer::Draw(const TextDrawRequest& req) {
    if (!_ok || req.text.empty() || req.color.a <= 0.001f) return;
    const float boxW = std::max(req.max.x - req.min.x, 1.0f), boxH = std::max(req.max.y - req.min.y, 1.0f);
    const TextLayout& layout = LayoutFor(req, boxW, boxH);
    // Comes after shaping, so that glyphs newly placed in an atlas page reach its texture before
    // the quads sample it.
    UploadDirtyPages();

    // Layout space is y down from the box's top-left; the screen is y up.
    const glm::vec2 origin(std::round(req.min.x), std::round(req.max.y));
    // Turns a layout rectangle into two triangles. With the origin at y = 100, a glyph 10 down and
    // 20 tall spans y = 90 to 70.
    auto quad = [&](glm::vec2 topLeft, glm::vec2 size, glm::vec4 uv, glm::vec4 color, float mode) {
        glm::vec2 a(origin.x + topLeft.x, origin.y - topLeft.y), b(a.x + size.x, a.y - size.y);
        Vert tl{a, {uv.x, uv.y}, color, mode}, tr{{b.x, a.y}, {uv.z, uv.y}, color, mode};
        Vert br{b, {uv.z, uv.w}, color, mode}, bl{{a.x, b.y}, {uv.x, uv.w}, color, mode};
        _verts.insert(_verts.end(), {bl, br, tr, bl, tr, tl});
    };
    // Light text gets a dark outline and a soft drop shadow so it reads on any
    // ground, snow included; dark text sits on plates and needs neither.
    const float luma = 0.3f * req.color.r + 0.59f * req.color.g + 0.11f * req.color.b;
    const bool outline = luma > 0.5f && req.fontSizePx >= 10.0f;
    // A 40 px font gives a width of 3 and four copies; 48 px gives 3.6 and eight.
    const float width = std::clamp(req.fontSizePx * 0.075f, 1.25f, 6.0f);
    std::vector<glm::vec2> rings;
    if (outline) {
        rings.emplace_back(width * 0.35f, width * 1.1f);  // the shadow, down and a little right
        // Four diagonal copies close a thin outline; thick ones need more.
        const int steps = width > 3.0f ? 8 : 4;
        for (int i = 0; i < steps; ++i) {
            // The half step turns four copies to 45, 135, 225 and 315 degrees, which makes them
            // diagonal.
            float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(steps);
            rings.emplace_back(width * std::cos(a), width * std::sin(a));
        }
    }

    // Glyphs grouped by the page they sample, outline first.
    std::vector<std::pair<GlyphAtlas*, int>> groups;
    for (const GlyphQuad& g : layout.glyphs)
        if (std::find(groups.begin(), groups.end(), std::make_pair(g.atlas, g.page)) == groups.end())
            groups.emplace_back(g.atlas, g.page);
    for (const auto& [atlas, page] : groups) {
        // Passes run back to front: the shadow at index 0, the outline copies, then the fill at
        // index rings.size(). Without an outline the list is empty and pass 0 is the fill.
        for (size_t pass = 0; pass <= rings.size(); ++pass) {
            const bool fill = pass == rings.size();
            for (const GlyphQuad& g : layout.glyphs) {
                if (g.atlas != atlas || g.page != page) continue;
                // Colour tags keep their own colour; the label's alpha fades them all.
                glm::vec4 c = g.color;
                // Opaque white counts as untagged and takes the label's colour.
                if (c == glm::vec4(1.0f)) c = req.color;
                else c.a *= req.color.a;
                glm::vec2 at = g.position;
                if (!fill) {
                    c = pass == 0 ? glm::vec4(0.0f, 0.0f, 0.05f, 0.45f * c.a)
                                  : glm::vec4(0.07f, 0.08f, 0.2f, 0.92f * c.a);
                    at += rings[pass];
                }
                quad(at, g.size, g.Uv(), c, 0.0f);
            }
        }
        Flush(Texture(atlas, page), req.clip);
    }
    const float mode = IconMode(req.spriteAsset);
    for (const SpriteQuad& s : layout.sprites) {
        // A touch smaller than the line, centred on it.
        glm::vec2 inset = s.size * 0.08f;
        // The inset trims 8% from each side, so a 50 px icon is drawn 42 px wide. The v range runs
        // from 1 at the top to -1 at the bottom, putting the coin's highlight at the upper left.
        quad(s.position + inset, s.size - 2.0f * inset, {-1.0f, 1.0f, 1.0f, -1.0f}, {1, 1, 1, req.color.a}, mode);
    }
    // Texture 0 will do because icon modes don't read the atlas. Icons go last, over the glyphs.
    Flush(0, req.clip);
}

}  // namespace gp
