// Lines, alignment, rich text and bad input.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/text/TextImage.h"
#include "platform/text/TextLayout.h"
#include "platform/text/Utf8.h"

namespace gp {
namespace {

bool HaveFont(FontSlot slot) { return FontLibrary::Default().Has(slot); }

// The line's range is in bytes of the plain text, with the end exclusive, so it cuts UTF-8 text
// without counting characters.
std::string LineText(const TextLayout& l, size_t i) {
    return l.plainText.substr(l.lines[i].textBegin, l.lines[i].textEnd - l.lines[i].textBegin);
}

// Shapes each text into a narrow box and rebuilds it from the lines' byte ranges, so it checks
// both where the breaks fall and that no text is dropped or repeated.
TEST(TextWrap, LinesFitTheWidthAndBreakWhereAllowed) {
    Log::SetQuiet(true);
    // The line count is a lower bound, since the exact number depends on the font's metrics.
    struct Case {
        const char* language;
        FontSlot slot;
        const char* text;
        float maxWidth;
        size_t minLines;
    };
    const Case cases[] = {
        {"English", FontSlot::Latin, "Collect every weapon before the timer runs out", 200.0f, 3},
        {"Hindi", FontSlot::Devanagari, "समय समाप्त होने से पहले हर हथियार इकट्ठा करें", 200.0f, 3},
        {"Hebrew", FontSlot::Hebrew, "אספו כל נשק לפני שהזמן נגמר", 150.0f, 2},
        {"Japanese", FontSlot::CjkJapanese, "広告と分析のためにゲームが共有できる情報を選んでください。", 200.0f,
         3},  // no spaces
        {"Chinese", FontSlot::CjkChinese, "选择游戏可以为广告和数据分析分享哪些信息。击败巨人，赢取更多奖励！", 200.0f,
         3},
        {"English", FontSlot::Latin, "Supercalifragilisticexpialidocious", 120.0f, 3},  // one word wider than a line
    };
    std::vector<TextLayout> shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Moves on without skipping the test, so the scripts whose fonts are present are still
        // checked.
        if (!HaveFont(c.slot)) continue;
        TextStyle style;
        style.language = c.language;
        style.fontSize = 28.0f;
        style.maxWidth = c.maxWidth;
        TextLayout l = Shape(c.text, style);
        EXPECT_GE(l.lines.size(), c.minLines);
        std::string joined;
        for (size_t i = 0; i < l.lines.size(); ++i) {
            // The half pixel leaves room for rounding in the summed advances.
            EXPECT_LE(l.lines[i].width, c.maxWidth + 0.5f) << "line " << i;
            std::string t = LineText(l, i);
            EXPECT_FALSE(t.empty());
            EXPECT_NE(t.front(), ' ');
            EXPECT_NE(t.back(), ' ');
            // Searching backwards from position 0 can only match at the very start, so a result of
            // 0 means the line begins with that mark.
            EXPECT_NE(t.rfind("。", 0), 0u) << "a full stop may not start a line";
            EXPECT_NE(t.rfind("，", 0), 0u);
            EXPECT_NE(t.rfind("！", 0), 0u);
            if (i > 0) {
                EXPECT_GT(l.lines[i].top, l.lines[i - 1].top);
            }
            joined += t;
        }
        // Nothing lost but the spaces at the breaks.
        auto squeeze = [](const std::string& s) {
            std::string out;
            for (char ch : s)
                if (ch != ' ') out += ch;
            return out;
        };
        // Spaces are removed from both sides because a break swallows the space it falls on, while
        // spaces inside a line stay in its range.
        EXPECT_EQ(squeeze(joined), squeeze(c.text));
        // Moved only after the last check, because the layout's contents are gone from here on.
        shown.push_back(std::move(l));
    }
    test::WriteTextPng(test::TextImageDir() + "/wrapping.png", shown);
}

TEST(TextWrap, AlignmentPlacesLinesInTheBox) {
    Log::SetQuiet(true);
    if (!HaveFont(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans not installed";
    struct Case {
        TextAlignment alignment;
        float column;  // 0 left, 0.5 centre, 1 right
        float row;
    };
    const Case cases[] = {{TextAlignment::TopLeft, 0, 0}, {TextAlignment::Center, 0.5f, 0.5f},
                          {TextAlignment::BottomRight, 1, 1}, {TextAlignment::Top, 0.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        TextStyle style;
        style.maxWidth = 500.0f;
        style.boxHeight = 400.0f;
        style.alignment = c.alignment;
        TextLayout l = Shape("Short\nA somewhat longer line", style);
        ASSERT_EQ(l.lines.size(), 2u);
        // Each line is aligned by its own width, so the short and the long line start at different
        // places when not aligned left.
        for (const LineMetrics& line : l.lines) EXPECT_NEAR(line.left, (500.0f - line.width) * c.column, 1.0f);
        // Vertically the block moves as one, so the first line's top is enough to check.
        EXPECT_NEAR(l.lines[0].top, (400.0f - l.size.y) * c.row, 1.0f);
        const GlyphQuad& first = l.glyphs.front();  // 'S', at the line's left plus its bearing
        EXPECT_NEAR(first.position.x, l.lines[0].left, 4.0f);
    }
}

TEST(TextWrap, LineSpacingAndEmptyLines) {
    Log::SetQuiet(true);
    if (!HaveFont(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans not installed";
    TextStyle style;
    TextLayout single = Shape("a\n\nb", style);
    // Two newlines in a row make a middle line with an empty byte range that still counts as a
    // line.
    ASSERT_EQ(single.lines.size(), 3u);
    EXPECT_EQ(single.lines[1].textBegin, single.lines[1].textEnd);
    style.lineSpacing = 1.5f;
    TextLayout spaced = Shape("a\n\nb", style);
    // Spacing multiplies the distance from the first line, whose top is at zero here: if lines are
    // 30 apart, the third top goes from 60 to 90.
    EXPECT_NEAR(spaced.lines[2].top, single.lines[2].top * 1.5f, 1.0f);
}

TEST(TextRich, SpriteReservesALineHighSquare) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    if (!HaveFont(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans not installed";
    TextStyle style;
    style.fontSize = 40.0f;
    // The same text without the sprite is the baseline: the sprite version differs by the icon and
    // by the second space around it.
    TextLayout plain = Shape("+250 coins", style);
    TextLayout l = Shape("+250 <sprite=3> coins", style);
    ASSERT_EQ(l.sprites.size(), 1u);
    const SpriteQuad& s = l.sprites[0];
    EXPECT_EQ(s.index, 3);
    const LineMetrics& line = l.lines[0];
    EXPECT_FLOAT_EQ(s.size.x, s.size.y);
    EXPECT_NEAR(s.size.y, line.ascent + line.descent, 1.0f);
    EXPECT_NEAR(s.position.y, line.top, 1.0f);
    EXPECT_NEAR(l.size.x - plain.size.x, s.size.x + 11.0f, 1.0f);  // the square and one more space
    // The counts match because neither spaces nor the sprite produce glyph quads; both texts draw
    // the nine characters of "+250" and "coins".
    EXPECT_EQ(l.glyphs.size(), plain.glyphs.size());
    for (const GlyphQuad& q : l.glyphs) {  // nothing drawn over the icon
        // Comparing only horizontally is enough, as all the text sits on one line.
        bool overlaps = q.position.x < s.position.x + s.size.x && q.position.x + q.size.x > s.position.x;
        EXPECT_FALSE(overlaps) << "glyph at byte " << q.textIndex;
    }
    EXPECT_NE(l.plainText.find("\xEF\xBF\xBC"), std::string::npos);  // U+FFFC stands in for it
    test::WriteTextPng(test::TextImageDir() + "/rich.png",
                       {l, Shape("Tap <link=\"shop\"><b>Shop</b> now</link> for <color=#FFCC00>gold</color>", style)});
}

TEST(TextRich, LinksReportOneRectanglePerLine) {
    Log::SetQuiet(true);
    if (!HaveFont(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans not installed";
    TextStyle style;
    style.fontSize = 30.0f;
    TextLayout l = Shape("Read our <link=\"privacy\">privacy policy</link> now", style);
    ASSERT_EQ(l.links.size(), 1u);
    const LinkRect& r = l.links[0];
    EXPECT_EQ(r.id, "privacy");
    // Byte offsets of the link's first and last letters in the text without tags: "privacy" starts
    // at 9, and "policy" starts at 17, so its 'y' is at 22.
    const size_t p = l.plainText.find("privacy"), y = l.plainText.find("policy") + 5;
    // The limits start far outside any real position, so the first glyph in range replaces both.
    float left = 1e9f, right = -1e9f;
    for (const GlyphQuad& q : l.glyphs)
        if (q.textIndex >= p && q.textIndex <= y) {
            left = std::min(left, q.position.x);
            right = std::max(right, q.position.x + q.size.x);
        }
    EXPECT_LE(r.position.x, left);
    EXPECT_GE(r.position.x + r.size.x, right - 1.5f);  // a glyph's ink may pass its advance
    EXPECT_LT(r.size.x, right - left + 10.0f);  // not the whole line
    EXPECT_NEAR(r.size.y, l.lines[0].ascent + l.lines[0].descent, 1.0f);

    style.maxWidth = 160.0f;  // "privacy" and "policy" land on different lines
    TextLayout wrapped = Shape("Read our <link=\"privacy\">privacy policy</link> now", style);
    // A link broken across two lines gives one rectangle for each, where a single box around both
    // would also cover words outside the link.
    ASSERT_EQ(wrapped.links.size(), 2u);
    EXPECT_NE(wrapped.links[0].line, wrapped.links[1].line);
}

TEST(TextRich, BoldAndColourReachTheQuads) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    if (!HaveFont(FontSlot::Latin)) GTEST_SKIP() << "Noto Sans not installed";
    TextStyle style;
    style.color = {1.0f, 1.0f, 1.0f, 0.5f};
    // Colours nest, so closing the green one returns to red. The tags give no alpha, so the 0.5 of
    // the style must survive in every colour.
    TextLayout l = Shape("a<b>b</b><color=#FF0000>c<color=#00FF00>d</color>e</color><color=red>f</color>", style);
    // One quad per letter makes the indexes below line up, from 0 for 'a' to 5 for 'f'. A ligature
    // or a tag drawn as text would break that, so the test stops here.
    ASSERT_EQ(l.glyphs.size(), 6u);
    EXPECT_FALSE(l.glyphs[0].atlas->Face().bold);
    EXPECT_TRUE(l.glyphs[1].atlas->Face().bold);
    EXPECT_EQ(l.glyphs[0].color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_EQ(l.glyphs[2].color, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(l.glyphs[3].color, glm::vec4(0.0f, 1.0f, 0.0f, 0.5f));
    EXPECT_EQ(l.glyphs[4].color, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));  // back to the outer colour
    EXPECT_EQ(l.glyphs[5].color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));  // unreadable colour: unchanged
    EXPECT_TRUE(Log::Contains("colour 'red'"));
    EXPECT_EQ(l.plainText, "abcdef");
}

TEST(TextRich, SpansCarryTheStyleOfTheirTags) {
    Log::SetQuiet(true);
    // A new span begins only where the style changes or a sprite stands. The inner bold tags
    // change nothing, so "abc" stays whole; the line break joins 'd' as a newline; and the ignored
    // italic tag leaves 'f' and 'g' together.
    std::vector<RichSpan> s =
        RichText::Spans("<b>a<b>b</b>c</b>d<br><link=\"x\">e<sprite=\"coin\"><sprite=7></link>f<i>g</i>");
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].text, "abc");  // nested bold stays bold until the outer close
    EXPECT_TRUE(s[0].bold);
    EXPECT_EQ(s[1].text, "d\n");
    EXPECT_FALSE(s[1].bold);
    EXPECT_EQ(s[2].text, "e");
    EXPECT_EQ(s[2].link, "x");
    EXPECT_TRUE(s[3].isSprite);
    // A sprite given by name has no number to report, so it carries -1, while the next one, given
    // as 7, keeps its index.
    EXPECT_EQ(s[3].sprite, -1);  // by name
    EXPECT_EQ(s[3].link, "x");
    EXPECT_EQ(s[4].sprite, 7);
    EXPECT_EQ(s[5].text, "fg");  // tags it does not style are dropped, their text kept
    EXPECT_TRUE(s[5].link.empty());
}

// Bytes that begin a valid character but are cut short count as one error, so E2 82 before 'x'
// gives one replacement. In E0 80 80 the second byte can't follow the first, so each of the three
// is replaced by itself.
TEST(TextUtf8, IllFormedSequencesBecomeOneReplacementEach) {
    struct Case {
        const char* input;
        std::u32string expected;
    };
    // Some literals are split after a hex escape because the escape takes in every hex digit that
    // follows: "\xFFb" would be read as a single escape.
    const Case cases[] = {
        {"ok", U"ok"},
        {"a\xFF" "b", U"a\uFFFDb"},
        {"abc\xC3", U"abc\uFFFD"},                // cut short at the end
        {"\xC3" "x", U"\uFFFDx"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},  // overlong NUL
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xE2\x82" "x", U"\uFFFDx"},             // truncated three-byte: one replacement
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Utf8Decoded d = DecodeUtf8(c.input);
        EXPECT_EQ(d.codePoints, c.expected);
        // No input holds a genuine replacement character, so finding one in the expected text
        // means exactly that decoding met an error.
        EXPECT_EQ(d.hadErrors, c.expected.find(kReplacementChar) != std::u32string::npos);
        // Sanitized text must be well formed, so decoding it again reports nothing.
        EXPECT_FALSE(DecodeUtf8(SanitizeUtf8(c.input)).hadErrors);
    }
}

TEST(TextUtf8, InvalidTextIsLaidOutAndLoggedOnce) {
    Log::SetQuiet(true);
    Log::ClearCaptured();
    // Puts bad bytes in each place the parser reads: plain text, a sprite name, the inside of a
    // bold span and a link id. After C3 comes 28, a plain '(', which can't continue a character.
    const std::string bad = "Lev\xC3\x28l <sprite=\xFF> <b>\xED\xA0\x80</b> <link=\"x\xF0\">y";
    // Repeating the same text shows that the message is logged for the first pass only, while each
    // pass still gives a clean single line.
    for (int i = 0; i < 3; ++i) {
        TextLayout l = Shape(bad, TextStyle{});
        EXPECT_FALSE(DecodeUtf8(l.plainText).hadErrors);
        EXPECT_EQ(l.lines.size(), 1u);
    }
    int lines = 0;
    // The comparison adds 1 for a matching line and 0 for others. Clearing the capture at the
    // start keeps messages of earlier tests out of the count.
    for (const std::string& line : Log::Captured()) lines += line.find("invalid UTF-8") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // Not even a stray '<' or an empty string trips it up.
    EXPECT_EQ(Shape("", TextStyle{}).glyphs.size(), 0u);
    // A tag that is opened and never closed must still give a line.
    EXPECT_EQ(Shape("<", TextStyle{}).lines.size(), 1u);
}

}  // namespace
}  // namespace gp
