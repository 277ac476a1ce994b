#include "platform/ui/Text.h"

#include <cctype>
#include <cstdlib>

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
    if (!IsKnown(tag.name)) return false;
    std::string rest = body.substr(nameEnd);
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
            if (i > runStart) onText(raw.substr(runStart, i - runStart));
            onTag(tag);
            i = runStart = end;
        } else {
            ++i;
        }
    }
    if (runStart < raw.size()) onText(raw.substr(runStart));
}

}  // namespace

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
            const std::string& v = t.value;
            bool digits = !v.empty();
            for (char c : v) digits = digits && std::isdigit(static_cast<unsigned char>(c));
            out.push_back(digits && v.size() < 9 ? std::atoi(v.c_str()) : -1);
        });
    return out;
}

}  // namespace gp
