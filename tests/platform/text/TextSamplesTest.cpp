// Every language's sample strings laid out, checked for missing glyphs and
// written to PNGs under the build folder for a person to look at.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/text/TextImage.h"
#include "platform/text/TextLayout.h"

namespace gp {
namespace {

// The language string is used for the font lookup, for the style and as the PNG's file name, so
// changing its spelling affects all three.
struct Sample {
    const char* language;
    const char* level;
    const char* wellDone;
};

const Sample kSamples[] = {
    {"English", "Level", "Well done!"},
    {"French", "Niveau", "Bien joué !"},
    {"Spanish", "Nivel", "¡Bien hecho!"},
    {"Hindi", "स्तर", "बहुत बढ़िया! शाबाश"},
    {"Japanese", "レベル", "よくできました！"},
    {"Armenian", "Մակարդակ", "Շատ լավ է!"},
    {"Bangla", "লেভেল", "দারুণ হয়েছে!"},
    {"German", "Stufe", "Gut gemacht!"},
    {"Greek", "Επίπεδο", "Μπράβο!"},
    {"Hebrew", "שלב", "כל הכבוד!"},
    {"Indonesian", "Level", "Kerja bagus!"},
    {"Italian", "Livello", "Ben fatto!"},
    {"Korean", "레벨", "잘했어요!"},
    {"Portugese", "Nível", "Muito bem!"},
    {"Russian", "Уровень", "Молодец!"},
    {"Turkish", "Seviye", "Çok güzel, tebrikler!"},
    {"Chinese", "关卡", "干得好！"},
};

TEST(TextSamples, EveryLanguageRendersWithoutMissingGlyphs) {
    Log::SetQuiet(true);
    FontLibrary& fonts = FontLibrary::Default();
    if (!fonts.Has(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans is not installed";
    std::vector<TextLayout> sheet;
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.language);
        TextStyle style;
        style.fontSize = 40.0f;
        style.language = s.language;
        FontSlot slot = FindLanguage(s.language).slot;
        if (!fonts.Has(slot)) {
            // Printed by hand because GTEST_SKIP would return from the whole test and leave the
            // remaining languages unchecked.
            std::printf("[  SKIP    ] %s: its font is not installed\n", s.language);
            continue;
        }
        // Two newlines fix the layout at three lines, and the digits, comma and plus sign make
        // every language draw characters outside its own script too.
        std::string text = std::string(s.level) + " 12\n" + s.wellDone + "\n1,250 +3";
        TextLayout layout = Shape(text, style);
        ASSERT_EQ(layout.lines.size(), 3u);
        EXPECT_GT(layout.glyphs.size(), 10u);
        FontFace* face = fonts.Face(slot);
        for (const GlyphQuad& q : layout.glyphs) {
            EXPECT_NE(q.glyphId, 0u) << "missing glyph at byte " << q.textIndex;
            // Shapers put a dotted circle, U+25CC, under a combining mark that has no base letter,
            // so finding its glyph means a cluster was broken. Glyph numbers belong to one font,
            // so only quads from this same face are compared, and only if it has the circle;
            // otherwise the lookup would give no useful number.
            if (&q.atlas->Face() == face && face->HasGlyph(0x25CC)) {
                EXPECT_NE(q.glyphId, face->GlyphIndex(0x25CC)) << "dotted circle at byte " << q.textIndex;
            }
        }
        // Written before the layout is moved into the sheet, as it can't be drawn afterwards.
        EXPECT_TRUE(test::WriteTextPng(test::TextImageDir() + "/" + s.language + ".png", {layout}));
        sheet.push_back(std::move(layout));
    }
    EXPECT_TRUE(test::WriteTextPng(test::TextImageDir() + "/all_languages.png", sheet));
}

}  // namespace
}  // namespace gp
