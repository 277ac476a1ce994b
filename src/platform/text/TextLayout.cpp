/*
 * Turns a UTF-8 string and a style into glyph and sprite quads, link rectangles and line metrics.
 * Shape builds one list of characters, each tagged with its span and its byte in the plain text,
 * and splits it at newlines. Each paragraph is shaped into runs first and broken into lines
 * second, because the breaker adds up advances. EmitLine places each line below the previous one
 * through the pen kept in LayoutState. Align comes last, as it needs the size of the whole text.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/text/TextRuns.h"
#include "platform/text/Utf8.h"

namespace gp {

namespace {

// A no-break space (U+00A0) is not listed, so it neither allows a break nor is trimmed at a line's
// end.
bool IsSpace(char32_t cp) { return cp == ' ' || cp == 0x3000 || cp == '\t'; }

// Ideographs and kana may break between any two characters.
bool IsCjkBreakable(char32_t cp) {
    // Hangul syllables are outside these ranges, so Korean text breaks at its spaces. CJK
    // punctuation and full-width forms are inside, and the two sets below hold them back where
    // needed.
    return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x31F0 && cp <= 0x31FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x3000 && cp <= 0x303F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Closing marks, small kana and the like never start a line; openers never end one.
bool NoBreakBefore(char32_t cp) {
    static const std::u32string set = U"、。，．・：；？！ー）」』】〕〉》〙〗｝］ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ々ゝゞヽヾ…‥!),.:;?]}";
    return set.find(cp) != std::u32string::npos;
}
bool NoBreakAfter(char32_t cp) {
    static const std::u32string set = U"（「『【〔〈《〘〖｛［([{";
    return set.find(cp) != std::u32string::npos;
}

// The order of the tests matters. Spaces stay with the word before them, so no line starts with
// one after a wrap. A break after a space is allowed whatever follows, even a closing mark; the
// two punctuation sets matter just where characters touch. Two Latin letters never separate here,
// and neither do characters of one cluster.
bool CanBreakBefore(const std::vector<RunChar>& chars, size_t k) {
    if (k == 0 || k >= chars.size() || !chars[k].clusterStart) return false;
    char32_t prev = chars[k - 1].cp, cur = chars[k].cp;
    if (IsSpace(cur)) return false;
    if (IsSpace(prev)) return true;
    return (IsCjkBreakable(prev) || IsCjkBreakable(cur)) && !NoBreakBefore(cur) && !NoBreakAfter(prev);
}

// Half-open: `end` is one past the last character.
struct Range {
    size_t begin, end;
};

// Greedy: as many break-to-break segments as fit; a segment wider than a whole
// line is cut between clusters.
std::vector<Range> BreakLines(const std::vector<RunChar>& chars, float maxWidth) {
    const size_t n = chars.size();
    // An empty paragraph still yields one empty range, so a blank line takes up height.
    if (maxWidth <= 0.0f || n == 0) return {{0, n}};
    std::vector<size_t> breaks{0};
    for (size_t k = 1; k < n; ++k)
        if (CanBreakBefore(chars, k)) breaks.push_back(k);
    breaks.push_back(n);

    std::vector<Range> lines;
    size_t lineStart = 0;
    float lineWidth = 0.0f;  // segments so far, trailing spaces included
    for (size_t s = 0; s + 1 < breaks.size(); ++s) {
        size_t a = breaks[s], b = breaks[s + 1];
        float full = 0.0f, visible = 0.0f;
        for (size_t k = a; k < b; ++k) {
            full += chars[k].advance;
            // Width up to the last character that is not a space; trailing spaces count towards
            // `full` alone and may hang past the edge.
            if (!IsSpace(chars[k].cp)) visible = full;
        }
        // With 4-pixel characters and a limit of 20, "aa bb cc" gives segments of 12, 12 and 8.
        // The second fits, as 12 + 8 is 20; the third does not, as 24 + 8 is 32, so it starts a
        // new line.
        if (a > lineStart && lineWidth + visible > maxWidth) {
            lines.push_back({lineStart, a});
            lineStart = a;
            lineWidth = 0.0f;
        }
        // The segment now starts its line and is still too wide. With a limit of 10 and five
        // 4-pixel clusters, cuts fall after the second and fourth, and the last 4 pixels stay in
        // lineWidth for the next segment to join.
        if (a == lineStart && visible > maxWidth) {
            for (size_t k = a; k < b; ++k) {
                if (k > lineStart && chars[k].clusterStart && !IsSpace(chars[k].cp) &&
                    lineWidth + chars[k].advance > maxWidth) {
                    lines.push_back({lineStart, k});
                    lineStart = k;
                    lineWidth = 0.0f;
                }
                lineWidth += chars[k].advance;
            }
            continue;
        }
        lineWidth += full;
    }
    // The last line is still open when the loop ends.
    lines.push_back({lineStart, n});
    return lines;
}

// A slice of a run on one line.
struct Piece {
    // Points into the paragraph's vector of runs, which must outlive the piece and not be resized.
    const Run* run;
    size_t begin, end;
};

// Unicode's rule L2: from the highest level down to the lowest odd one,
// reverse every sequence at that level or above.
void ReorderVisually(std::vector<Piece>& pieces) {
    // With no odd level, lowestOdd stays at 1000 and nothing is reversed. For pieces A, B, C, D at
    // levels 0, 1, 2, 1, level 2 reverses C alone and level 1 turns B C D into D C B, giving A D C
    // B.
    int highest = 0, lowestOdd = 1000;
    for (const Piece& p : pieces) {
        highest = std::max(highest, p.run->level);
        if (p.run->level & 1) lowestOdd = std::min(lowestOdd, p.run->level);
    }
    for (int level = highest; level >= lowestOdd; --level) {
        size_t i = 0;
        while (i < pieces.size()) {
            if (pieces[i].run->level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < pieces.size() && pieces[j].run->level >= level) ++j;
            std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
}

// Shared by the lines of one Shape call. It holds references to that call's arguments and locals,
// so it must not outlive them; penY is the top of the next line.
struct LayoutState {
    FontLibrary& fonts;
    const TextStyle& style;
    const std::vector<RichSpan>& spans;
    FontFace* primary;
    int pixelSize;
    TextLayout& out;
    float penY = 0.0f;
};

// A span's colour replaces the style's, but the alphas multiply: 0.5 in both gives 0.25. Fading
// the style therefore fades coloured spans too.
glm::vec4 ColorOf(const LayoutState& st, const RunChar& c) {
    const RichSpan& span = st.spans[static_cast<size_t>(c.span)];
    if (!span.hasColor) return st.style.color;
    return {span.color.r, span.color.g, span.color.b, span.color.a * st.style.color.a};
}

// Extends the last link rectangle of this line, or starts one.
void AddLinkSpan(LayoutState& st, const std::string& id, float x0, float x1, int line) {
    // Glyphs without an advance, such as many combining marks, add no area of their own.
    if (id.empty() || x1 <= x0) return;
    auto& links = st.out.links;
    // Just the last rectangle is compared, which suffices because the pen moves left to right. A
    // link split by other text on the line gets a second rectangle with the same id.
    if (!links.empty() && links.back().line == line && links.back().id == id &&
        std::fabs(links.back().position.x + links.back().size.x - x0) < 0.5f) {
        links.back().size.x = x1 - links.back().position.x;
        return;
    }
    links.push_back({id, {x0, 0.0f}, {x1 - x0, 0.0f}, line});
}

// Cuts the runs to the line's range, puts the pieces in visual order, sizes the line from the
// fonts used and then walks the pen through the glyphs. Positions are relative to a line starting
// at x = 0; Align moves them later.
void EmitLine(LayoutState& st, const std::vector<RunChar>& chars, const std::vector<Run>& runs, Range range,
              uint32_t paragraphEndByte) {
    size_t end = range.end;
    while (end > range.begin && IsSpace(chars[end - 1].cp)) --end;  // trailing spaces take no room

    std::vector<Piece> pieces;
    for (const Run& r : runs) {
        size_t a = std::max(r.begin, range.begin), b = std::min(r.end, end);
        if (a < b) pieces.push_back({&r, a, b});
    }
    ReorderVisually(pieces);

    const float px = static_cast<float>(st.pixelSize);
    LineMetrics line;
    // The primary face sets the minimum, so an empty line has a normal height and a fallback face
    // can only make a line taller.
    line.ascent = st.primary->ascender * px;
    line.descent = st.primary->descender * px;
    float gap = st.primary->lineGap * px;
    for (const Piece& p : pieces) {
        if (!p.run->face) continue;
        line.ascent = std::max(line.ascent, p.run->face->ascender * px);
        line.descent = std::max(line.descent, p.run->face->descender * px);
        gap = std::max(gap, p.run->face->lineGap * px);
    }
    line.top = st.penY;
    // The baseline is rounded to a whole pixel, but penY is not, so rounding errors do not add up
    // over many lines.
    line.baseline = std::round(st.penY + line.ascent);
    line.height = (line.ascent + line.descent + gap) * st.style.lineSpacing;
    // Both are bytes in plainText, not in the input. textEnd leaves out the trimmed spaces, so the
    // next line's textBegin may lie beyond it.
    line.textBegin = range.begin < chars.size() ? chars[range.begin].byte : paragraphEndByte;
    line.textEnd = end < chars.size() ? chars[end].byte : paragraphEndByte;
    const int lineIndex = static_cast<int>(st.out.lines.size());
    const float spriteSize = (st.primary->ascender + st.primary->descender) * px;

    float penX = 0.0f;
    for (const Piece& p : pieces) {
        if (p.run->sprite) {
            const RunChar& c = chars[p.begin];
            const RichSpan& span = st.spans[static_cast<size_t>(c.span)];
            st.out.sprites.push_back({{penX, line.baseline - std::round(st.primary->ascender * px)},
                                      {spriteSize, spriteSize}, span.sprite, ColorOf(st, c), lineIndex});
            AddLinkSpan(st, span.link, penX, penX + c.advance, lineIndex);
            penX += c.advance;
            continue;
        }
        GlyphAtlas& atlas = st.fonts.Atlas(*p.run->face, st.pixelSize);
        for (const ShapedGlyph& g : p.run->glyphs) {
            // A run is shaped once, even when it spans several lines, so its glyph list may hold
            // glyphs of other lines. The cluster is an index into `chars` and tells which belong
            // to this piece.
            if (g.cluster < p.begin || g.cluster >= p.end) continue;
            const RunChar& c = chars[g.cluster];
            const AtlasGlyph& ag = atlas.Glyph(g.id);
            if (ag.rect.z > 0 && ag.rect.w > 0) {
                GlyphQuad q;
                // The pen keeps its fraction and each glyph is rounded on its own, so bitmaps land
                // on whole pixels without the error building up. Offsets and bearings point up
                // while y grows downwards, hence the subtractions.
                q.position = {std::round(penX + g.offsetX) + static_cast<float>(ag.bearing.x),
                              line.baseline - std::round(g.offsetY) - static_cast<float>(ag.bearing.y)};
                q.size = {static_cast<float>(ag.rect.z), static_cast<float>(ag.rect.w)};
                q.atlas = &atlas;
                q.page = ag.page;
                q.atlasRect = ag.rect;
                q.color = ColorOf(st, c);
                q.glyphId = g.id;
                q.textIndex = c.byte;
                q.line = lineIndex;
                st.out.glyphs.push_back(q);
            }
            AddLinkSpan(st, st.spans[static_cast<size_t>(c.span)].link, penX, penX + g.advance, lineIndex);
            // Blank glyphs draw nothing but still move the pen.
            penX += g.advance;
        }
    }
    line.width = penX;
    for (LinkRect& l : st.out.links)
        if (l.line == lineIndex) {
            l.position.y = line.top;
            l.size.y = line.ascent + line.descent;
        }
    st.out.lines.push_back(line);
    st.penY += line.height;
}

// Keeps hashes, not the texts, and falls silent after 4096 of them, which bounds the memory used.
void ReportInvalidUtf8(const std::string& utf8) {
    static std::mutex mutex;
    static std::unordered_set<size_t> reported;  // one line per distinct text, not per frame
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.size() < 4096 && reported.insert(std::hash<std::string>{}(utf8)).second)
        Log::Warning("text: invalid UTF-8 replaced with U+FFFD in \"" + SanitizeUtf8(utf8).substr(0, 40) + "\"");
}

// Alignment moves lines inside the box: rows of the enum are top, middle,
// bottom; columns left, centre, right.
void Align(TextLayout& out, const TextStyle& style) {
    const int a = static_cast<int>(style.alignment);
    // Value 5, for example, is row 1, column 2: middle right.
    const int column = a % 3, row = a / 3;
    // Without a given box the text's own size serves, so lines align against the widest one and dy
    // is 0.
    const float boxWidth = style.maxWidth > 0.0f ? style.maxWidth : out.size.x;
    const float boxHeight = style.boxHeight > 0.0f ? style.boxHeight : out.size.y;
    const float dy = std::round((boxHeight - out.size.y) * 0.5f * static_cast<float>(row));
    for (LineMetrics& l : out.lines) {
        // For a box of 200 and a line of 120, the columns give 0, 40 and 80. A line wider than its
        // box gets a negative offset and sticks out on the left when centred or right-aligned.
        l.left = std::round((boxWidth - l.width) * 0.5f * static_cast<float>(column));
        l.top += dy;
        l.baseline += dy;
    }
    // Reads `left`, so the loop over the lines must have run first.
    const auto shift = [&](int line) { return glm::vec2(out.lines[static_cast<size_t>(line)].left, dy); };
    for (GlyphQuad& q : out.glyphs) q.position += shift(q.line);
    for (SpriteQuad& s : out.sprites) s.position += shift(s.line);
    for (LinkRect& r : out.links) r.position.x += shift(r.line).x;
}

}  // namespace

TextLayout Shape(FontLibrary& fonts, const std::string& utf8, const TextStyle& style) {
    TextLayout out;
    const LanguageInfo& language = FindLanguage(style.language);
    Utf8Decoded check = DecodeUtf8(utf8);
    if (check.hadErrors) ReportInvalidUtf8(utf8);
    const std::string clean = check.hadErrors ? SanitizeUtf8(utf8) : utf8;

    std::vector<RichSpan> spans;
    if (style.richText) spans = RichText::Spans(clean);
    else {
        spans.emplace_back();
        spans.back().text = clean;
    }
    // Keeps at least one span even when the markup leaves none.
    if (spans.empty()) spans.emplace_back();

    // The plain text, one char per code point; tabs read as spaces, other controls are dropped.
    std::vector<RunChar> all;
    for (size_t s = 0; s < spans.size(); ++s) {
        if (spans[s].isSprite) {
            // The sprite stands in the text as one object character, so it is broken and reordered
            // like a letter. The byte is taken before the append, so it marks where the character
            // begins.
            all.push_back({kObjectChar, static_cast<uint32_t>(out.plainText.size()), static_cast<int>(s)});
            all.back().sprite = true;
            AppendUtf8(out.plainText, kObjectChar);
            continue;
        }
        for (char32_t cp : DecodeUtf8(spans[s].text).codePoints) {
            if (cp == '\t') cp = ' ';
            // Carriage returns are dropped here, so "\r\n" counts as one line break.
            if ((cp < 0x20 && cp != '\n') || cp == 0x7F) continue;
            all.push_back({cp, static_cast<uint32_t>(out.plainText.size()), static_cast<int>(s)});
            AppendUtf8(out.plainText, cp);
        }
    }

    FontFace* primary = fonts.Face(language.slot, false);
    if (!primary) {
        static std::once_flag once;
        std::call_once(once, [] { Log::Error("text: no font could be opened; texts are laid out empty"); });
        // plainText is already filled at this point, while lines and glyphs stay empty.
        return out;
    }
    // Sizes are rounded to whole pixels, at least 1, so 15.5 becomes 16 and nearby sizes share an
    // atlas.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    const float px = static_cast<float>(pixelSize);
    ParagraphContext ctx{fonts, language, spans, pixelSize, (primary->ascender + primary->descender) * px, primary};
    LayoutState st{fonts, style, spans, primary, pixelSize, out};

    size_t start = 0;
    // The `<=` gives empty text one line and a text ending in a newline an empty last one: for
    // "a\n", start goes 0, 2, 3, and the pass at 2 lays out the empty paragraph.
    while (start <= all.size()) {
        size_t stop = start;
        while (stop < all.size() && all[stop].cp != '\n') ++stop;
        std::vector<RunChar> chars(all.begin() + static_cast<std::ptrdiff_t>(start),
                                   all.begin() + static_cast<std::ptrdiff_t>(stop));
        // The byte of the newline, or the text's end for the last paragraph.
        const uint32_t endByte = stop < all.size() ? all[stop].byte : static_cast<uint32_t>(out.plainText.size());
        std::vector<Run> runs = ShapeParagraph(ctx, chars);
        for (Range r : BreakLines(chars, style.maxWidth)) EmitLine(st, chars, runs, r, endByte);
        start = stop + 1;
    }

    // Widths leave out trailing spaces. Align reads this size, so it must be set before the call.
    for (const LineMetrics& l : out.lines) out.size.x = std::max(out.size.x, l.width);
    out.size.y = st.penY;
    Align(out, style);
    return out;
}

TextLayout Shape(const std::string& utf8, const TextStyle& style) {
    return Shape(FontLibrary::Default(), utf8, style);
}

}  // namespace gp
