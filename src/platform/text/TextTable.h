#pragma once
// Texts by key. A language file is XML: a root "resources" whose children
// each carry a "name" attribute (the key) and the text as content; the
// children's own element names do not matter. Keys compare ignoring case and
// the first entry of a key counts.
#include <map>
#include <string>
#include <vector>

#include "platform/text/Language.h"

namespace gp {

class TextTable {
public:
    // False, with the reason in `error`, when `xml` is not such a document.
    bool Parse(const std::string& xml, std::string* error = nullptr);
    // Reads assets/lang/<the language's file>. Missing or malformed: one log
    // line and false; the table is then empty.
    bool Load(const LanguageInfo& language);
    // nullptr when the key is absent.
    const std::string* Find(const std::string& key) const;
    // "" when the key is absent.
    std::string Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& text);  // replaces
    void Clear() { _texts.clear(); }
    size_t size() const { return _texts.size(); }
    bool empty() const { return _texts.empty(); }
    // Keys in order, ignoring case.
    std::vector<std::string> Keys() const;

private:
    struct CaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    std::map<std::string, std::string, CaseLess> _texts;
};

// The texts the screens show. The game's localisation manager owns the
// current language's table and publishes it here; until it does, and under
// every language for a key its table lacks, English stands in. English is
// read from its file on first use.
class Texts {
public:
    // `table` stays owned by the caller; nullptr returns to English.
    static void SetCurrent(const TextTable* table, LanguageCode code);
    static LanguageCode CurrentLanguage();
    // Moves on with every SetCurrent: a text made from the tables holds while it stays.
    static uint64_t Version();
    // The text of `key` in the current language; "" when that table lacks it.
    static std::string Get(const std::string& key);
    // What a label of `key` shows: the current language, else English, else
    // the key itself (logged once, so a missing entry is seen, not blank).
    static std::string Shown(const std::string& key);
    static std::string Shown(const std::string& key, const std::vector<std::string>& args);
    // The current language or English has a text for `key`.
    static bool Has(const std::string& key);
    // `pattern` with {0}, {1}… replaced by `args`; a place with no argument stays.
    static std::string Format(const std::string& pattern, const std::vector<std::string>& args);
    static const TextTable& English();
};

}  // namespace gp
