#pragma once
// The game's languages, listed once: how the game and the player name them,
// the file their texts live in, the font family that writes them, the tag
// HarfBuzz shapes with, and the paragraph direction.
#include <string>
#include <vector>

namespace gp {

// The fonts the game looks for. The three CJK entries are faces of one
// collection file; which one a text uses depends on its language.
enum class FontSlot { Latin, Devanagari, Bengali, Armenian, Hebrew, CjkJapanese, CjkKorean, CjkChinese, Count };

// In the order of the language list; saved choices store these numbers.
enum class LanguageCode {
    English,
    French,
    Spanish,
    Hindi,
    Japanese,
    Armenian,
    Bangla,
    German,
    Greek,
    Hebrew,
    Indonesian,
    Italian,
    Korean,
    Portugese,
    Russian,
    Turkish,
    Chinese
};

struct LanguageInfo {
    LanguageCode code;
    const char* name;        // as the game names it ("Portugese" included)
    const char* nativeName;  // as the language list shows it to the player
    const char* iso;         // ISO 639-1, what --lang takes
    const char* file;        // its texts, under assets/lang/
    const char* tag;         // BCP 47, for HarfBuzz's language-specific forms
    const char* script;      // ISO 15924, used for text with no letters of its own
    FontSlot slot;           // the font of its letters
    bool rightToLeft;
};

// Every language, in the order shown to the player.
const std::vector<LanguageInfo>& Languages();
const LanguageInfo& LanguageOf(LanguageCode code);
// By ISO code, BCP 47 tag or name, ignoring case; nullptr when unknown.
const LanguageInfo* LookupLanguage(const std::string& codeOrName);
// By name for the text layout: an unknown name is logged once and reads as English.
const LanguageInfo& FindLanguage(const std::string& name);
// A readable name for log lines.
const char* FontSlotName(FontSlot slot);

}  // namespace gp
