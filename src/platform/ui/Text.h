#pragma once
// A label. `text` keeps the raw rich text (inline <sprite=N> icons, <link=…>
// spans, style tags); drawing interprets it, PlainText() and Links() read it.
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace gp {

enum class TextAlignment {
    TopLeft, Top, TopRight,
    Left, Center, Right,
    BottomLeft, Bottom, BottomRight
};

struct TextLink {
    std::string id;    // the tag's value, quotes removed
    std::string text;  // plain text inside the span
};

// A stretch of text with one style, as the layout consumes it. A sprite is a
// span of its own with empty text.
struct RichSpan {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    glm::vec4 color{1.0f};  // valid when hasColor
    bool isSprite = false;
    int sprite = -1;        // index, -1 for a named sprite
    std::string link;       // id of the enclosing link, empty outside one
};

// Rich-text helpers. Only known tags are markup (sprite, link, b, i, u, s,
// color, size, alpha, mark, br and their closing forms); any other '<' is text.
class RichText {
public:
    // Text with the markup removed; each sprite tag becomes `spriteStandIn`
    // and <br> a newline.
    static std::string Strip(const std::string& raw, const std::string& spriteStandIn = "");
    static std::vector<TextLink> Links(const std::string& raw);
    // Indices of the inline sprites in order of appearance (-1 for a named one).
    static std::vector<int> Sprites(const std::string& raw);
    // The text cut into styled spans; <br> becomes a newline. A colour that
    // cannot be read is logged and leaves the colour as it was.
    static std::vector<RichSpan> Spans(const std::string& raw);
};

class Text : public Graphic {
public:
    ~Text() override;
    std::string text;
    float fontSize = 36.0f;
    TextAlignment alignment = TextAlignment::Center;
    bool richText = true;
    std::string spriteAsset;  // the inline sprite set

    // The alignment drawn: left and right swap while the label is laid out
    // mirrored (see RectTransform::followsLayoutDirection).
    TextAlignment shownAlignment() const;
    // The text drawn: `text`, except that a lone arrow glyph ("<", ">", "‹",
    // "›", "←", "→") is a pictogram and turns round while mirrored.
    const std::string& shownText() const;

    std::string PlainText() const { return richText ? RichText::Strip(text) : text; }
    std::vector<TextLink> Links() const { return richText ? RichText::Links(text) : std::vector<TextLink>{}; }

    // Shows the text of `key` in the current language, its {0}, {1}… filled
    // from `args`, and shows it again after every change of language.
    // Writing `text` directly later ends that.
    void SetKey(const std::string& key, std::vector<std::string> args = {});
    // The key the label shows; "" when it has none or its text was written since.
    const std::string& key() const;
    const std::vector<std::string>& keyArgs() const { return _args; }
    // Reads the key's text again.
    void Relocalize();
    // Every keyed label, after the current language's table changed.
    static void RelocalizeAll();

private:
    void DropKey();
    std::string _key;
    std::vector<std::string> _args;
    std::string _shown;  // what the key gave, to tell when `text` was written since
};

}  // namespace gp
