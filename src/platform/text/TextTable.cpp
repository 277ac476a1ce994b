/*
 * Holds texts by key, reads them from XML language files, and answers lookups for the current
 * language with English behind it. TextTable is a plain map filled by Parse or Load; Texts keeps
 * one shared state with a borrowed pointer to the current table, its own English table and the
 * keys already reported. A lookup through Shown goes from the current table to English and then to
 * the key itself. English is loaded by the first call that needs it.
 */
#include "platform/text/TextTable.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>
#include <set>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/StaticReset.h"

namespace gp {

namespace {

// The element's own text, CDATA sections included (markup in a text is
// written as CDATA or escaped).
std::string ContentOf(const pugi::xml_node& node) {
    // Only direct children count: text inside a nested element is left out. Several pieces are
    // joined in document order.
    std::string out;
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

struct Current {
    const TextTable* table = nullptr;
    LanguageCode code = LanguageCode::English;
    bool englishLoaded = false;
    uint64_t version = 0;
    TextTable english;
    std::set<std::string> reported;
};

Current& State() {
    static Current s;
    return s;
}

// Clearing englishLoaded makes the next use read the file again. The version is left as it is, so
// a later SetCurrent counts on instead of repeating old numbers.
GP_ON_SHUTDOWN({
    Current& s = State();
    s.table = nullptr;
    s.code = LanguageCode::English;
    s.englishLoaded = false;
    s.english.Clear();
    s.reported.clear();
});

}  // namespace

// Compares byte by byte, so "Play" and "PLAY" are one key; a key that is a prefix of another sorts
// first. The casts are needed because tolower is undefined for negative char values.
bool TextTable::CaseLess::operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

// Replaces the previous content, and a failed parse leaves the table empty. An entry with a name
// but no content is stored as "", which Find reports as present.
bool TextTable::Parse(const std::string& xml, std::string* error) {
    _texts.clear();
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        if (error) *error = std::string(r.description()) + " at byte " + std::to_string(r.offset);
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (std::string(root.name()) != "resources") {
        if (error) *error = "the root element is '" + std::string(root.name()) + "', not 'resources'";
        return false;
    }
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        pugi::xml_attribute name = n.attribute("name");
        if (!name || !*name.value()) continue;
        _texts.emplace(name.value(), ContentOf(n));  // a later duplicate is ignored
    }
    return true;
}

bool TextTable::Load(const LanguageInfo& language) {
    const std::string relative = std::string("lang/") + language.file;
    const char* otherwise = language.code == LanguageCode::English ? "labels show their keys" : "English stands in";
    std::string error;
    auto text = Assets::ReadText(relative, &error);
    if (!text) {
        _texts.clear();
        Log::Warning("Texts: no " + std::string(language.name) + " texts (" + error + "); " + otherwise);
        return false;
    }
    // From here a non-empty `error` is what marks failure, including a well-formed file without a
    // single usable entry.
    error.clear();
    if (Parse(*text, &error) && _texts.empty()) error = "it holds no texts";
    if (!error.empty()) {
        _texts.clear();
        Log::Warning("Texts: " + Assets::PathOf(relative) + " is not a language file (" + error + "); " + otherwise);
        return false;
    }
    return true;
}

// The pointer leads into the map: it holds while the entry stays, so not past Clear, Parse or
// Load, and Set on the same key changes the string behind it.
const std::string* TextTable::Find(const std::string& key) const {
    auto it = _texts.find(key);
    return it == _texts.end() ? nullptr : &it->second;
}

std::string TextTable::Get(const std::string& key) const {
    const std::string* s = Find(key);
    return s ? *s : std::string();
}

void TextTable::Set(const std::string& key, const std::string& text) {
    _texts[key] = text;
}

std::vector<std::string> TextTable::Keys() const {
    std::vector<std::string> out;
    out.reserve(_texts.size());
    for (const auto& [k, v] : _texts) out.push_back(k);
    return out;
}

void Texts::SetCurrent(const TextTable* table, LanguageCode code) {
    Current& s = State();
    s.table = table;
    s.code = table ? code : LanguageCode::English;
    // Counts up even when the same table is set again. Changing a table through TextTable::Set
    // does not move it.
    ++s.version;
}

uint64_t Texts::Version() {
    return State().version;
}

LanguageCode Texts::CurrentLanguage() {
    return State().code;
}

const TextTable& Texts::English() {
    Current& s = State();
    if (!s.englishLoaded) {
        // Set before loading, so a missing file is tried and logged once; the table then stays
        // empty.
        s.englishLoaded = true;
        s.english.Load(LanguageOf(LanguageCode::English));
    }
    return s.english;
}

// Does not fall back to English for a key the current table lacks; Shown does.
std::string Texts::Get(const std::string& key) {
    const TextTable* t = State().table;
    return (t ? *t : English()).Get(key);
}

std::string Texts::Shown(const std::string& key) {
    Current& s = State();
    if (s.table)
        if (const std::string* text = s.table->Find(key)) return *text;
    if (const std::string* text = English().Find(key)) return *text;
    if (s.reported.insert(key).second) Log::Warning("Texts: no text for key '" + key + "'; the key is shown");
    return key;
}

// Matches Shown, not Get: for a key only English holds, this is true while Get returns "" under
// another table.
bool Texts::Has(const std::string& key) {
    const TextTable* t = State().table;
    return (t && t->Find(key)) || English().Find(key);
}

std::string Texts::Shown(const std::string& key, const std::vector<std::string>& args) {
    return Format(Shown(key), args);
}

// One pass over the pattern: "{0} of {1}" with "3" and "10" gives "3 of 10". Inserted arguments
// are not scanned again, so braces inside them stay as they are.
std::string Texts::Format(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i + 1);
            // Allows one to three digits between the braces, which rules out "{}" and keeps
            // std::stoul within range.
            if (close != std::string::npos && close > i + 1 && close - i <= 4) {
                bool digits = true;
                for (size_t k = i + 1; k < close; ++k)
                    digits = digits && std::isdigit(static_cast<unsigned char>(pattern[k]));
                if (digits) {
                    size_t n = std::stoul(pattern.substr(i + 1, close - i - 1));
                    if (n < args.size()) {
                        out += args[n];
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Also reached by a "{" that opens no usable place; only that brace is copied, and the
        // scan goes on right behind it.
        out += pattern[i++];
    }
    return out;
}

}  // namespace gp
