#pragma once
// The game's languages as the text stack sees them: which font family writes
// them, the tag HarfBuzz shapes with, and the paragraph direction.
#include <string>

namespace gp {

// The fonts the game looks for. The three CJK entries are faces of one
// collection file; which one a text uses depends on its language.
enum class FontSlot { Latin, Devanagari, Bengali, Armenian, Hebrew, CjkJapanese, CjkKorean, CjkChinese, Count };

struct LanguageInfo {
    const char* name;    // as the game names it ("Portugese" included)
    const char* tag;     // BCP 47, for HarfBuzz's language-specific forms
    const char* script;  // ISO 15924, used for text with no letters of its own
    FontSlot slot;       // the font of its letters
    bool rightToLeft;
};

// An unknown name is logged once and reads as English.
const LanguageInfo& FindLanguage(const std::string& name);
// A readable name for log lines.
const char* FontSlotName(FontSlot slot);

}  // namespace gp
