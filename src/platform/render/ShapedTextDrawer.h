#pragma once
// Labels through the text stack: every script the game speaks shaped with
// HarfBuzz, bidi-ordered, in the right Noto font, and <sprite=N> tags drawn
// as small icons (a coin, or a gem for a gem set). Layouts are cached by
// everything that shapes them, so a label costs its shaping once; glyph
// pages are uploaded when the atlas marks them dirty. Light text gets a
// dark outline and a drop shadow so it reads over any ground.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"
#include "platform/render/TextDrawer.h"
#include "platform/text/TextLayout.h"

namespace gp {

class FontLibrary;

class ShapedTextDrawer : public ITextDrawer {
public:
    // Uses FontLibrary::Default() unless given one (which must outlive the drawer).
    explicit ShapedTextDrawer(FontLibrary* fonts = nullptr);
    ~ShapedTextDrawer() override;
    ShapedTextDrawer(const ShapedTextDrawer&) = delete;
    ShapedTextDrawer& operator=(const ShapedTextDrawer&) = delete;

    // Whether the library opens any font at all; without one the host keeps the fallback.
    static bool FontsAvailable(FontLibrary& fonts);
    bool ok() const { return _ok; }

    // The game's language name ("English", "Hindi"…): picks CJK forms and the
    // paragraph direction. Until it is called, every frame takes the language
    // the texts are in, so a switch at run time redraws in the new script.
    void SetLanguage(const std::string& language);
    const std::string& language() const { return _language; }

    void BeginFrame(int width, int height) override;
    void Draw(const TextDrawRequest& request) override;
    void EndFrame() override;

    // Back to following the texts' language.
    void FollowTexts() { _fixedLanguage = false; }
    size_t cachedLayouts() const { return _cache.size(); }

private:
    struct Vert {
        glm::vec2 position;
        glm::vec2 uv;     // atlas UV, or -1..1 across an icon
        glm::vec4 color;
        float mode;       // 0 glyph, 1 coin, 2 gem
    };
    struct CachedLayout {
        TextLayout layout;
        uint64_t lastFrame = 0;
    };
    struct PageTexture {
        GLuint id = 0;
        int width = 0, height = 0;
    };
    const TextLayout& LayoutFor(const TextDrawRequest& req, float boxW, float boxH);
    GLuint Texture(GlyphAtlas* atlas, int page);
    void UploadDirtyPages();
    void Flush(GLuint texture, const glm::vec4& clip);

    FontLibrary& _fonts;
    std::string _language = "English";
    bool _fixedLanguage = false;
    GlProgram _program;
    GLuint _vao = 0, _vbo = 0;
    std::vector<Vert> _verts;
    std::unordered_map<std::string, CachedLayout> _cache;
    std::map<std::pair<const GlyphAtlas*, int>, PageTexture> _pages;
    int _width = 1, _height = 1;
    uint64_t _frame = 0;
    bool _ok = false;
};

}  // namespace gp
