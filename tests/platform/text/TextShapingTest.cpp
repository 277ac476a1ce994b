// Shaping, bidi and font choice, checked on what the quads say.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"

namespace gp {
namespace {

TextStyle StyleFor(const char* language, float size = 32.0f) {
    TextStyle s;
    s.language = language;
    s.fontSize = size;
    return s;
}

#define SKIP_WITHOUT(slot)                                                                          \
    do {                                                                                            \
        if (!FontLibrary::Default().Has(slot)) GTEST_SKIP() << FontSlotName(slot) << " font not installed"; \
    } while (0)

// The quad drawn for a byte offset of the text; nullptr when none is.
const GlyphQuad* QuadAt(const TextLayout& l, uint32_t byte) {
    for (const GlyphQuad& q : l.glyphs)
        if (q.textIndex == byte) return &q;
    return nullptr;
}

// Indic clusters: conjuncts become fewer glyphs than code points, with no
// dotted circle (a mark the shaper could not attach) and no missing glyph.
struct IndicCase {
    const char* language;
    FontSlot slot;
    const char* text;
    size_t codePoints;
};

TEST(TextShaping, IndicClustersFormConjuncts) {
    Log::SetQuiet(true);
    const IndicCase cases[] = {
        {"Hindi", FontSlot::Devanagari, "क्ष", 3},   // ka virama ssa
        {"Hindi", FontSlot::Devanagari, "त्र", 3},   // ta virama ra
        {"Hindi", FontSlot::Devanagari, "श्र", 3},
        {"Bangla", FontSlot::Bengali, "ক্ষ", 3},
        {"Bangla", FontSlot::Bengali, "ন্ত", 3},
    };
    for (const IndicCase& c : cases) {
        SCOPED_TRACE(c.text);
        if (!FontLibrary::Default().Has(c.slot)) GTEST_SKIP() << FontSlotName(c.slot) << " font not installed";
        ASSERT_EQ(DecodeUtf8(c.text).codePoints.size(), c.codePoints);
        TextLayout l = Shape(c.text, StyleFor(c.language));
        ASSERT_FALSE(l.glyphs.empty());
        EXPECT_LT(l.glyphs.size(), c.codePoints);
        FontFace* face = FontLibrary::Default().Face(c.slot);
        for (const GlyphQuad& q : l.glyphs) {
            EXPECT_EQ(&q.atlas->Face(), face);
            EXPECT_NE(q.glyphId, 0u);
            EXPECT_NE(q.glyphId, face->GlyphIndex(0x25CC));
        }
    }
}

// Pre-base vowel signs are written after the consonant but drawn before it.
TEST(TextShaping, PreBaseVowelSignsDrawLeftOfTheirConsonant) {
    Log::SetQuiet(true);
    struct Case {
        const char* language;
        FontSlot slot;
        const char* text;
        char32_t consonant;
    };
    const Case cases[] = {
        {"Bangla", FontSlot::Bengali, "কে", U'\u0995'},   // ka + e sign
        {"Bangla", FontSlot::Bengali, "কি", U'\u0995'},   // ka + i sign
        {"Hindi", FontSlot::Devanagari, "कि", U'\u0915'},  // ka + i sign
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!FontLibrary::Default().Has(c.slot)) GTEST_SKIP() << FontSlotName(c.slot) << " font not installed";
        TextLayout l = Shape(c.text, StyleFor(c.language));
        ASSERT_EQ(l.glyphs.size(), 2u);
        uint32_t consonant = FontLibrary::Default().Face(c.slot)->GlyphIndex(c.consonant);
        EXPECT_NE(l.glyphs[0].glyphId, consonant) << "the sign comes first in visual order";
        EXPECT_EQ(l.glyphs[1].glyphId, consonant);
        EXPECT_LT(l.glyphs[0].position.x, l.glyphs[1].position.x);
    }
}

// In a right-to-left line, Hebrew reads right to left while numbers and Latin
// words keep their own left-to-right order.
TEST(TextBidi, HebrewKeepsDigitsAndLatinLeftToRight) {
    Log::SetQuiet(true);
    SKIP_WITHOUT(FontSlot::Hebrew);
    const std::string text = "שלום 123 abc";  // shalom: 4 letters of 2 bytes each
    TextLayout l = Shape(text, StyleFor("Hebrew"));
    ASSERT_EQ(l.lines.size(), 1u);
    auto x = [&](size_t byte) {
        const GlyphQuad* q = QuadAt(l, static_cast<uint32_t>(byte));
        EXPECT_NE(q, nullptr) << "no quad for byte " << byte;
        return q ? q->position.x : -1.0f;
    };
    const size_t d1 = text.find('1'), a = text.find('a');
    // Each run in its own direction...
    EXPECT_GT(x(0), x(2));
    EXPECT_GT(x(2), x(4));
    EXPECT_GT(x(4), x(6));
    EXPECT_LT(x(d1), x(d1 + 1));
    EXPECT_LT(x(d1 + 1), x(d1 + 2));
    EXPECT_LT(x(a), x(a + 1));
    EXPECT_LT(x(a + 1), x(a + 2));
    // ...and the runs ordered right to left: Hebrew rightmost, Latin leftmost.
    EXPECT_GT(x(6), x(d1 + 2));
    EXPECT_GT(x(d1), x(a + 2));
}

TEST(TextBidi, HebrewWordInsideLatinParagraph) {
    Log::SetQuiet(true);
    SKIP_WITHOUT(FontSlot::Hebrew);
    const std::string text = "Level שלב 5";
    TextLayout l = Shape(text, StyleFor("English"));
    const GlyphQuad* L = QuadAt(l, 0);
    const GlyphQuad* shin = QuadAt(l, static_cast<uint32_t>(text.find("ש")));
    const GlyphQuad* bet = QuadAt(l, static_cast<uint32_t>(text.find("ב")));
    const GlyphQuad* five = QuadAt(l, static_cast<uint32_t>(text.find('5')));
    ASSERT_TRUE(L && shin && bet && five);
    // A number after a Hebrew word joins its right-to-left run: "Level 5 בלש".
    EXPECT_LT(L->position.x, five->position.x);
    EXPECT_LT(five->position.x, bet->position.x);
    EXPECT_LT(bet->position.x, shin->position.x);
    EXPECT_EQ(&shin->atlas->Face(), FontLibrary::Default().Face(FontSlot::Hebrew));
    EXPECT_EQ(&L->atlas->Face(), FontLibrary::Default().Face(FontSlot::Latin));
}

// Numbers with their signs, percent and icons read left to right inside
// Hebrew, where the bidi algorithm alone would send the sign and the icon to
// the far side ("1.0+") and turn ">" into "<".
TEST(TextBidi, HebrewKeepsSignsAndIconsWithTheirNumbers) {
    Log::SetQuiet(true);
    SKIP_WITHOUT(FontSlot::Hebrew);
    const struct {
        const char* text;
        const char* order;  // the characters left to right, as a reader sees them
    } cases[] = {
        {"+1.0", "+1.0"},
        {"+4%", "+4%"},
        {"+ <sprite=0>450",
         "+ \xEF\xBF\xBC"
         "450"},
        {"+450 <sprite=0>", "+450 \xEF\xBF\xBC"},
        {"x2 > x3", "x2 > x3"},
        {"5 > 3", "5 > 3"},
        // A unit after the number: the number first from the right.
        {"+2 ש׳", "׳ש +2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout l = Shape(c.text, StyleFor("Hebrew"));
        // Every glyph and icon by its x, then read back in that order.
        std::vector<std::pair<float, uint32_t>> seen;
        for (const GlyphQuad& g : l.glyphs) seen.push_back({g.position.x, g.textIndex});
        std::vector<std::pair<float, std::string>> all;
        for (const auto& [x, at] : seen) {
            size_t len = 1;
            unsigned char b = static_cast<unsigned char>(l.plainText[at]);
            if (b >= 0xF0)
                len = 4;
            else if (b >= 0xE0)
                len = 3;
            else if (b >= 0xC0)
                len = 2;
            all.push_back({x, l.plainText.substr(at, len)});
        }
        for (const SpriteQuad& s : l.sprites) all.push_back({s.position.x, "\xEF\xBF\xBC"});
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string read;
        for (const auto& [x, s] : all)
            if (s != " ") read += s;
        std::string expected;
        for (char ch : std::string(c.order))
            if (ch != ' ') expected += ch;
        EXPECT_EQ(read, expected);
        // ">" keeps its own glyph, not its mirror.
        if (size_t gt = l.plainText.find('>'); gt != std::string::npos) {
            const GlyphQuad* q = QuadAt(l, static_cast<uint32_t>(gt));
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->glyphId, q->atlas->Face().GlyphIndex('>'));
        }
    }
    // In a sentence the number still joins the text around it: "ניסיון: 3"
    // keeps the colon by its word, the number to the left of both.
    const std::string sentence = "ניסיון: 3";
    TextLayout l = Shape(sentence, StyleFor("Hebrew"));
    const GlyphQuad* colon = QuadAt(l, static_cast<uint32_t>(sentence.find(':')));
    const GlyphQuad* three = QuadAt(l, static_cast<uint32_t>(sentence.find('3')));
    const GlyphQuad* nun = QuadAt(l, 0);
    ASSERT_TRUE(colon && three && nun);
    EXPECT_LT(three->position.x, colon->position.x);
    EXPECT_LT(colon->position.x, nun->position.x);
}

// Han letters are shared, their forms are not: each language its own face.
TEST(TextFonts, CjkUsesTheFaceOfTheLanguage) {
    Log::SetQuiet(true);
    struct Case {
        const char* language;
        FontSlot slot;
        const char* text;
        const char* family;
    };
    const Case cases[] = {
        {"Japanese", FontSlot::CjkJapanese, "よくできました", "Noto Sans CJK JP"},
        {"Korean", FontSlot::CjkKorean, "잘했어요", "Noto Sans CJK KR"},
        {"Chinese", FontSlot::CjkChinese, "干得好", "Noto Sans CJK SC"},
        {"Japanese", FontSlot::CjkJapanese, "武器", "Noto Sans CJK JP"},  // Han in Japanese text: Japanese forms
        {"Chinese", FontSlot::CjkChinese, "武器", "Noto Sans CJK SC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        if (!FontLibrary::Default().Has(c.slot)) GTEST_SKIP() << FontSlotName(c.slot) << " font not installed";
        TextLayout l = Shape(c.text, StyleFor(c.language));
        ASSERT_EQ(l.glyphs.size(), DecodeUtf8(c.text).codePoints.size());
        for (const GlyphQuad& q : l.glyphs) {
            EXPECT_EQ(q.atlas->Face().family, c.family) << q.atlas->Face().file;
            EXPECT_NE(q.glyphId, 0u);
        }
    }
}

TEST(TextFonts, LatinGreekCyrillicShareNotoSansAndDigitsFollowTheScript) {
    Log::SetQuiet(true);
    SKIP_WITHOUT(FontSlot::Latin);
    FontFace* latin = FontLibrary::Default().Face(FontSlot::Latin);
    EXPECT_EQ(latin->family, "Noto Sans");
    for (const char* text : {"Level 7", "Επίπεδο 7", "Уровень 7", "Çok güzel"}) {
        TextLayout l = Shape(text, StyleFor("Greek"));
        for (const GlyphQuad& q : l.glyphs) EXPECT_EQ(&q.atlas->Face(), latin) << text;
    }
    if (FontLibrary::Default().Has(FontSlot::Devanagari)) {
        TextLayout l = Shape("स्तर 12", StyleFor("Hindi"));
        for (const GlyphQuad& q : l.glyphs) EXPECT_EQ(&q.atlas->Face(), FontLibrary::Default().Face(FontSlot::Devanagari));
    }
}

TEST(TextFonts, MissingFamilyIsLoggedOnceAndReplaced) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    SKIP_WITHOUT(FontSlot::Latin);
    FontLibrary fonts({{FontSlot::Devanagari, "Gulpora Absent Sans"}, {FontSlot::Latin, "Gulpora Absent Serif"}});
    EXPECT_FALSE(fonts.Has(FontSlot::Devanagari));
    EXPECT_FALSE(fonts.Has(FontSlot::Latin));
    ASSERT_NE(fonts.Face(FontSlot::Devanagari), nullptr);
    ASSERT_NE(fonts.Face(FontSlot::Latin), nullptr);
    TextStyle style = StyleFor("Hindi");
    for (int i = 0; i < 2; ++i) {
        TextLayout l = Shape(fonts, "स्तर 12 Level", style);
        EXPECT_GE(l.glyphs.size(), 8u);
    }
    int lines = 0;
    for (const std::string& line : Log::Captured()) lines += line.find("'Gulpora Absent Sans' not found") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(Log::Contains("'Gulpora Absent Serif' not found"));
    // A stand-in that writes Devanagari keeps the conjunct whole.
    if (fonts.Face(FontSlot::Devanagari)->HasGlyph(0x0915)) {
        EXPECT_LT(Shape(fonts, "क्ष", style).glyphs.size(), 3u);
    }
}

TEST(TextFonts, UnknownScriptAndLanguageAreLoggedOnceAndStillLaidOut) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    SKIP_WITHOUT(FontSlot::Latin);
    TextStyle style = StyleFor("Klingon");
    for (int i = 0; i < 3; ++i) {
        TextLayout l = Shape("ᚠᚢᚦ ok", style);  // runes: no font of ours is meant for them
        EXPECT_EQ(l.lines.size(), 1u);
        EXPECT_GE(l.glyphs.size(), 2u);
    }
    int language = 0, script = 0;
    for (const std::string& line : Log::Captured()) {
        language += line.find("unknown language 'Klingon'") != std::string::npos;
        script += line.find("script Runr") != std::string::npos;
    }
    EXPECT_EQ(language, 1);
    EXPECT_EQ(script, 1);
}

TEST(TextLatin, AdvancesAndKerningAreSane) {
    Log::SetQuiet(true);
    SKIP_WITHOUT(FontSlot::Latin);
    TextStyle style = StyleFor("English", 40.0f);
    auto width = [&](const char* s) { return Shape(s, style).size.x; };
    // Kerning pulls these pairs together.
    EXPECT_LT(width("AV"), width("A") + width("V") - 1.0f);
    EXPECT_LT(width("To"), width("T") + width("o") - 1.0f);
    // An average letter of a sans font is about half an em wide.
    const float w = width("Well done!");
    EXPECT_GT(w, 10 * 40.0f * 0.35f);
    EXPECT_LT(w, 10 * 40.0f * 0.65f);
    // Twice the size, twice the width (within pixel rounding).
    style.fontSize = 80.0f;
    EXPECT_NEAR(Shape("Well done!", style).size.x, 2.0f * w, 2.0f);
    // Quads run left to right on one baseline row.
    TextLayout l = Shape("Level", style);
    ASSERT_EQ(l.glyphs.size(), 5u);
    for (size_t i = 1; i < l.glyphs.size(); ++i) EXPECT_GT(l.glyphs[i].position.x, l.glyphs[i - 1].position.x);
    ASSERT_EQ(l.lines.size(), 1u);
    EXPECT_NEAR(l.lines[0].ascent + l.lines[0].descent, 80.0f * 1.36f, 80.0f * 0.1f);
    // 'L' sits on the baseline: its bottom is the baseline.
    EXPECT_NEAR(l.glyphs[0].position.y + l.glyphs[0].size.y, l.lines[0].baseline, 1.0f);
}

}  // namespace
}  // namespace gp
