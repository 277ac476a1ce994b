/*
 * Parses the inline markup of labels and keeps keyed labels in step with the language. Walk cuts a
 * raw string into plain runs and the tags ReadTag accepts, and the RichText readers are callbacks
 * over it, so they agree on what counts as markup. A label given a key joins one shared list,
 * which RelocalizeAll goes through after the table changes; it leaves the list when its key is
 * dropped or it is destroyed. The drawn alignment and text are worked out on request from the
 * mirrored state, so the stored fields stay as written.
 */
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/text/TextTable.h"
#include "platform/ui/RectTransform.h"

namespace gp {

namespace {

struct Tag {
    bool closing = false;
    std::string name;   // lower case
    std::string value;  // after '=' (quotes removed), or the attribute text
};

bool IsKnown(const std::string& name) {
    static const char* known[] = {"sprite", "link", "b", "i", "u", "s", "color", "size", "alpha", "mark", "br"};
    for (const char* k : known)
        if (name == k) return true;
    return false;
}

std::string Unquote(std::string v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// Reads the tag starting at raw[at] == '<'; returns false when it is not markup.
bool ReadTag(const std::string& raw, size_t at, Tag& tag, size_t& end) {
    // The first '>' ends the tag, even between quotes, so a value cannot contain one.
    size_t close = raw.find('>', at + 1);
    if (close == std::string::npos) return false;
    std::string body = raw.substr(at + 1, close - at - 1);
    size_t i = 0;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        i = 1;
    }
    size_t nameEnd = i;
    while (nameEnd < body.size() && std::isalpha(static_cast<unsigned char>(body[nameEnd]))) ++nameEnd;
    tag.name.clear();
    for (size_t k = i; k < nameEnd; ++k) tag.name += static_cast<char>(std::tolower(static_cast<unsigned char>(body[k])));
    // A rejected tag may leave `tag` partly filled; Walk makes a fresh Tag on each pass, so
    // nothing carries over.
    if (!IsKnown(tag.name)) return false;
    std::string rest = body.substr(nameEnd);
    // For <color="#FF0000"> the value is #FF0000. In <sprite name=x> the name ends at the space
    // and the value is " name=x", leading space included.
    if (!rest.empty() && rest[0] == '=') tag.value = Unquote(rest.substr(1));
    else if (!rest.empty() && rest[0] != ' ') return false;  // "<bold>" is text, not <b>
    else tag.value = rest;
    end = close + 1;
    return true;
}

// Walks the text, calling onText for plain runs and onTag for markup.
template <class TextFn, class TagFn>
void Walk(const std::string& raw, TextFn onText, TagFn onTag) {
    size_t i = 0, runStart = 0;
    while (i < raw.size()) {
        Tag tag;
        size_t end = 0;
        if (raw[i] == '<' && ReadTag(raw, i, tag, end)) {
            // The pending run goes out before the tag, so the callbacks see the pieces in source
            // order.
            if (i > runStart) onText(raw.substr(runStart, i - runStart));
            onTag(tag);
            i = runStart = end;
        } else {
            // runStart stays put, so a '<' that is not markup remains part of the run: "a<3<b>x"
            // gives the run "a<3", the tag b, then the run "x".
            ++i;
        }
    }
    if (runStart < raw.size()) onText(raw.substr(runStart));
}

int SpriteIndex(const std::string& v) {
    bool digits = !v.empty();
    for (char c : v) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    // At most eight digits are accepted, which keeps atoi within int. An empty value, a name or a
    // longer number gives -1.
    return digits && v.size() < 9 ? std::atoi(v.c_str()) : -1;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseColor(const std::string& v, glm::vec4& out) {
    if (v.size() != 7 && v.size() != 9) return false;
    if (v[0] != '#') return false;
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Both accepted lengths are odd, so v[i + 1] always exists. "#FF8000" gives 255/255 = 1,
    // 128/255 = about 0.5 and 0, while alpha keeps its initial 1.
    for (size_t i = 1, k = 0; i < v.size(); i += 2, ++k) {
        int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // `out` is written only once every digit has been read, so a failed parse leaves it untouched.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// Every label that shows a key, so a change of language reaches them all,
// shown or hidden. A label leaves the list when it is destroyed.
std::vector<Text*>& Keyed() {
    static std::vector<Text*> keyed;
    return keyed;
}

}  // namespace

Text::~Text() {
    // The shared list holds raw pointers; without this, RelocalizeAll would call into a destroyed
    // label.
    DropKey();
}

// An empty key only detaches the label: the text it shows stays.
void Text::SetKey(const std::string& key, std::vector<std::string> args) {
    if (key.empty()) {
        DropKey();
        return;
    }
    // A label is listed exactly while `_key` is not empty, so changing from one key to another
    // must not add it a second time.
    if (_key.empty()) Keyed().push_back(this);
    _key = key;
    _args = std::move(args);
    // Both strings get the same value; a later difference between them is how key() and Relocalize
    // notice that `text` was written directly.
    _shown = text = Texts::Shown(_key, _args);
}

const std::string& Text::key() const {
    // Static because the method returns a reference, which has to outlive the call.
    static const std::string none;
    return !_key.empty() && text == _shown ? _key : none;
}

void Text::Relocalize() {
    if (_key.empty()) return;
    // Text written by hand wins: the label gives up its key and keeps that text instead of being
    // overwritten.
    if (text != _shown) {
        DropKey();
        return;
    }
    _shown = text = Texts::Shown(_key, _args);
}

void Text::RelocalizeAll() {
    // DropKey erases from the shared vector, which would invalidate the iterators of a loop
    // running over it directly.
    std::vector<Text*> all = Keyed();  // a label may drop its key on the way
    for (Text* t : all) t->Relocalize();
}

void Text::DropKey() {
    if (_key.empty()) return;
    auto& keyed = Keyed();
    keyed.erase(std::remove(keyed.begin(), keyed.end(), this), keyed.end());
    _key.clear();
    _args.clear();
    _shown.clear();
}

std::string RichText::Strip(const std::string& raw, const std::string& spriteStandIn) {
    std::string out;
    Walk(
        raw, [&](const std::string& s) { out += s; },
        [&](const Tag& t) {
            if (t.closing) return;
            if (t.name == "sprite") out += spriteStandIn;
            else if (t.name == "br") out += '\n';
        });
    return out;
}

std::vector<TextLink> RichText::Links(const std::string& raw) {
    std::vector<TextLink> out;
    bool open = false;
    Walk(
        raw,
        [&](const std::string& s) {
            // `open` is true only after a link has been pushed, so back() exists here.
            if (open) out.back().text += s;
        },
        [&](const Tag& t) {
            if (t.name == "link") {
                open = !t.closing;  // an unclosed span runs to the end; a new one closes it
                if (open) out.push_back({t.value, ""});
            } else if (open && !t.closing && t.name == "br") {
                out.back().text += '\n';
            }
        });
    return out;
}

std::vector<int> RichText::Sprites(const std::string& raw) {
    std::vector<int> out;
    Walk(
        raw, [](const std::string&) {},
        [&](const Tag& t) {
            if (t.closing || t.name != "sprite") return;
            out.push_back(SpriteIndex(t.value));
        });
    return out;
}

// `style` carries the state of the open tags, and each run takes a copy of it. Tags with no branch
// here, such as i or size, change nothing, so "a<i>b</i>" comes out as the single span "ab".
std::vector<RichSpan> RichText::Spans(const std::string& raw) {
    std::vector<RichSpan> out;
    RichSpan style;
    int boldDepth = 0;
    std::vector<glm::vec4> colors;  // the stack of open <color> tags
    auto append = [&](const std::string& s) {
        // Neighbouring runs of equal style join into one span; a sprite span never takes in text.
        if (!out.empty() && !out.back().isSprite && out.back().bold == style.bold &&
            out.back().hasColor == style.hasColor && out.back().color == style.color && out.back().link == style.link)
            out.back().text += s;
        else {
            out.push_back(style);
            out.back().text = s;
        }
    };
    Walk(raw, append, [&](const Tag& t) {
        if (t.name == "b") {
            // A depth rather than a flag keeps y bold in "<b><b>x</b>y</b>". A surplus closing tag
            // stays at zero.
            boldDepth = t.closing ? (boldDepth > 0 ? boldDepth - 1 : 0) : boldDepth + 1;
            style.bold = boldDepth > 0;
        } else if (t.name == "color") {
            if (t.closing) {
                if (!colors.empty()) colors.pop_back();
            } else {
                glm::vec4 c;
                if (ParseColor(t.value, c)) colors.push_back(c);
                else {
                    Log::Warning("text: colour '" + t.value + "' is not #RRGGBB or #RRGGBBAA; kept the previous colour");
                    // An unreadable colour still takes a place on the stack, so its closing tag
                    // removes this entry and not the enclosing colour. With no colour open, the
                    // entry is the white that style.color holds.
                    colors.push_back(colors.empty() ? style.color : colors.back());
                }
            }
            style.hasColor = !colors.empty();
            style.color = colors.empty() ? glm::vec4(1.0f) : colors.back();
        } else if (t.name == "link") {
            // Links do not nest: a new one replaces the id, and a closing tag clears it.
            style.link = t.closing ? std::string() : t.value;
        } else if (t.name == "br" && !t.closing) {
            append("\n");
        } else if (t.name == "sprite" && !t.closing) {
            // The sprite copies the running style, so it also carries the colour and link around
            // it.
            RichSpan s = style;
            s.isSprite = true;
            s.sprite = SpriteIndex(t.value);
            out.push_back(s);
        }
    });
    return out;
}

}  // namespace gp

namespace gp {

TextAlignment Text::shownAlignment() const {
    const RectTransform* rt = rectTransform();
    if (!rt || !rt->mirrored()) return alignment;
    switch (alignment) {
        case TextAlignment::TopLeft:
            return TextAlignment::TopRight;
        case TextAlignment::TopRight:
            return TextAlignment::TopLeft;
        case TextAlignment::Left:
            return TextAlignment::Right;
        case TextAlignment::Right:
            return TextAlignment::Left;
        case TextAlignment::BottomLeft:
            return TextAlignment::BottomRight;
        case TextAlignment::BottomRight:
            return TextAlignment::BottomLeft;
        // Top, Center and Bottom have no side to swap.
        default:
            return alignment;
    }
}

}  // namespace gp

namespace gp {

const std::string& Text::shownText() const {
    // Static, since a reference to an entry is returned. Only a text that is wholly one arrow
    // matches, so "< Back" stays as it is.
    static const std::string kArrows[][2] = {{"<", ">"}, {"‹", "›"}, {"←", "→"}};
    const RectTransform* rt = rectTransform();
    if (!rt || !rt->mirrored()) return text;
    for (const auto& pair : kArrows) {
        if (text == pair[0]) return pair[1];
        if (text == pair[1]) return pair[0];
    }
    return text;
}

}  // namespace gp
