#include "platform/text/Language.h"

#include <mutex>
#include <set>

#include "platform/core/Log.h"

namespace gp {

namespace {

const LanguageInfo kLanguages[] = {
    {"English", "en", "Latn", FontSlot::Latin, false},
    {"French", "fr", "Latn", FontSlot::Latin, false},
    {"Spanish", "es", "Latn", FontSlot::Latin, false},
    {"Hindi", "hi", "Deva", FontSlot::Devanagari, false},
    {"Japanese", "ja", "Hira", FontSlot::CjkJapanese, false},
    {"Armenian", "hy", "Armn", FontSlot::Armenian, false},
    {"Bangla", "bn", "Beng", FontSlot::Bengali, false},
    {"German", "de", "Latn", FontSlot::Latin, false},
    {"Greek", "el", "Grek", FontSlot::Latin, false},
    {"Hebrew", "he", "Hebr", FontSlot::Hebrew, true},
    {"Indonesian", "id", "Latn", FontSlot::Latin, false},
    {"Italian", "it", "Latn", FontSlot::Latin, false},
    {"Korean", "ko", "Hang", FontSlot::CjkKorean, false},
    {"Portugese", "pt", "Latn", FontSlot::Latin, false},
    {"Russian", "ru", "Cyrl", FontSlot::Latin, false},
    {"Turkish", "tr", "Latn", FontSlot::Latin, false},
    {"Chinese", "zh-Hans", "Hani", FontSlot::CjkChinese, false},
};

}  // namespace

const LanguageInfo& FindLanguage(const std::string& name) {
    for (const LanguageInfo& l : kLanguages)
        if (name == l.name) return l;
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(name).second) Log::Warning("text: unknown language '" + name + "'; laid out as English");
    return kLanguages[0];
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
        case FontSlot::Count: break;
    }
    return "?";
}

}  // namespace gp
