/*
 * Holds the table of languages and answers lookups in it by code, by loose user input or by exact
 * name. The lookups return references or pointers into one static table, which stay valid while
 * the program runs. FindLanguage also keeps a locked set of the unknown names it has already
 * reported.
 */
#include "platform/text/Language.h"

#include <strings.h>

#include <mutex>
#include <set>

#include "platform/core/Log.h"

namespace gp {

// Rows must follow the order of LanguageCode, because LanguageOf indexes by the code's number.
// English must stay first, as it is the fallback of LanguageOf and FindLanguage.
const std::vector<LanguageInfo>& Languages() {
    using L = LanguageCode;
    using F = FontSlot;
    static const std::vector<LanguageInfo> kLanguages = {
        {L::English, "English", "English", "en", "English.xml", "en", "Latn", F::Latin, false},
        {L::French, "French", "Français", "fr", "French.xml", "fr", "Latn", F::Latin, false},
        {L::Spanish, "Spanish", "Español", "es", "Spanish.xml", "es", "Latn", F::Latin, false},
        {L::Hindi, "Hindi", "हिन्दी", "hi", "Hindi.xml", "hi", "Deva", F::Devanagari, false},
        {L::Japanese, "Japanese", "日本語", "ja", "Japanese.xml", "ja", "Hira", F::CjkJapanese, false},
        {L::Armenian, "Armenian", "Հայերեն", "hy", "Armenian.xml", "hy", "Armn", F::Armenian, false},
        {L::Bangla, "Bangla", "বাংলা", "bn", "Bangla.xml", "bn", "Beng", F::Bengali, false},
        {L::German, "German", "Deutsch", "de", "German.xml", "de", "Latn", F::Latin, false},
        {L::Greek, "Greek", "Ελληνικά", "el", "Greek.xml", "el", "Grek", F::Latin, false},
        {L::Hebrew, "Hebrew", "עברית", "he", "Hebrew.xml", "he", "Hebr", F::Hebrew, true},
        {L::Indonesian, "Indonesian", "Bahasa Indonesia", "id", "Indonesian.xml", "id", "Latn", F::Latin, false},
        {L::Italian, "Italian", "Italiano", "it", "Italian.xml", "it", "Latn", F::Latin, false},
        {L::Korean, "Korean", "한국어", "ko", "Korean.xml", "ko", "Hang", F::CjkKorean, false},
        {L::Portugese, "Portugese", "Português", "pt", "Portugese.xml", "pt", "Latn", F::Latin, false},
        {L::Russian, "Russian", "Русский", "ru", "Russian.xml", "ru", "Cyrl", F::Latin, false},
        {L::Turkish, "Turkish", "Türkçe", "tr", "Turkish.xml", "tr", "Latn", F::Latin, false},
        {L::Chinese, "Chinese", "简体中文", "zh", "Chinese.xml", "zh-Hans", "Hani", F::CjkChinese, false},
    };
    return kLanguages;
}

// A number outside the table, such as one from a bad saved choice, reads as English; a negative
// one becomes a huge size_t and fails the same test.
const LanguageInfo& LanguageOf(LanguageCode code) {
    const auto& all = Languages();
    size_t i = static_cast<size_t>(code);
    return i < all.size() ? all[i] : all[0];
}

// Whole strings are compared, so "ZH" and "zh-hans" both find Chinese, but "en-US" finds nothing.
const LanguageInfo* LookupLanguage(const std::string& codeOrName) {
    const char* s = codeOrName.c_str();
    for (const LanguageInfo& l : Languages())
        if (strcasecmp(s, l.iso) == 0 || strcasecmp(s, l.tag) == 0 || strcasecmp(s, l.name) == 0) return &l;
    return nullptr;
}

// Case matters here, unlike in LookupLanguage: "french" is unknown and is laid out as English.
const LanguageInfo& FindLanguage(const std::string& name) {
    for (const LanguageInfo& l : Languages())
        if (name == l.name) return l;
    static std::mutex mutex;
    static std::set<std::string> reported;
    // Known names have returned by now, so the lock is taken just for unknown ones.
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(name).second) Log::Warning("text: unknown language '" + name + "'; laid out as English");
    return Languages()[0];
}

const char* FontSlotName(FontSlot slot) {
    switch (slot) {
        case FontSlot::Latin: return "Latin";
        case FontSlot::Devanagari: return "Devanagari";
        case FontSlot::Bengali: return "Bengali";
        case FontSlot::Armenian: return "Armenian";
        case FontSlot::Hebrew: return "Hebrew";
        case FontSlot::CjkJapanese: return "CJK Japanese";
        case FontSlot::CjkKorean: return "CJK Korean";
        case FontSlot::CjkChinese: return "CJK Chinese";
        // Count is not a real slot; it falls through to "?", as does a number outside the enum.
        case FontSlot::Count: break;
    }
    return "?";
}

}  // namespace gp
