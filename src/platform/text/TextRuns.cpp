/*
 * Turns one paragraph of characters into runs of positioned glyphs. ShapeParagraph settles bidi
 * levels, scripts and fonts, cuts the paragraph wherever one of these changes or a sprite stands,
 * and has HarfBuzz shape each text run. The steps write into the shared `chars` array and read
 * what earlier ones left there, so order matters: the font choice needs the resolved script, and
 * the cuts need level, script and font. Advances flow back into `chars`, while the glyphs stay in
 * their runs.
 */
#include "platform/text/TextRuns.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "platform/core/Log.h"

namespace gp {

namespace {

bool IsCjkSlot(FontSlot s) {
    return s == FontSlot::CjkJapanese || s == FontSlot::CjkKorean || s == FontSlot::CjkChinese;
}

// The font slot for letters of a script; false when the game has no font meant for it.
bool SlotFor(hb_script_t script, const LanguageInfo& lang, FontSlot& slot) {
    switch (script) {
        case HB_SCRIPT_LATIN:
        case HB_SCRIPT_GREEK:
        case HB_SCRIPT_CYRILLIC:
        case HB_SCRIPT_COMMON:
        case HB_SCRIPT_INHERITED:
        case HB_SCRIPT_UNKNOWN: slot = FontSlot::Latin; return true;
        case HB_SCRIPT_DEVANAGARI: slot = FontSlot::Devanagari; return true;
        case HB_SCRIPT_BENGALI: slot = FontSlot::Bengali; return true;
        case HB_SCRIPT_ARMENIAN: slot = FontSlot::Armenian; return true;
        case HB_SCRIPT_HEBREW: slot = FontSlot::Hebrew; return true;
        case HB_SCRIPT_HAN:
        case HB_SCRIPT_HIRAGANA:
        case HB_SCRIPT_KATAKANA:
        case HB_SCRIPT_BOPOMOFO:
        case HB_SCRIPT_HANGUL:
            // Han characters are shared between languages but drawn differently, so a CJK language
            // uses its own font for all of these scripts. Under any other language Hangul takes
            // the Korean font and the rest the Japanese one.
            if (IsCjkSlot(lang.slot)) slot = lang.slot;
            else slot = script == HB_SCRIPT_HANGUL ? FontSlot::CjkKorean : FontSlot::CjkJapanese;
            return true;
        // The slot is set even when the answer is false, so that FaceFor has a font to start its
        // search from.
        default: slot = FontSlot::Latin; return false;
    }
}

// FaceFor skips the glyph test for these: a font that lacks, say, U+200B would otherwise cause a
// change of font, and with it a cut in the run, for something that draws no glyph of its own.
bool NeedsNoGlyph(char32_t cp) {
    return cp == ' ' || cp == 0x00A0 || cp == 0x3000 || cp == kObjectChar || (cp >= 0x200B && cp <= 0x200F) ||
           cp == 0xFE0F || cp == 0xFE0E;
}

// Warns once per script, not once per character. The set is shared by all calls, hence the lock.
void ReportScript(hb_script_t script, char32_t cp) {
    static std::mutex mutex;
    static std::set<hb_script_t> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (!reported.insert(script).second) return;
    // hb_tag_to_string writes four letters and no terminator; the zeroed fifth byte ends the
    // string.
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(script), tag);
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
    Log::Warning(std::string("text: no font chosen for script ") + tag + " (" + hex +
                 "); drawn with the first of our fonts that has it, else as boxes");
}

bool IsDigitType(FriBidiCharType t) {
    return t == FRIBIDI_TYPE_EN || t == FRIBIDI_TYPE_AN;
}

bool IsStrongType(FriBidiCharType t) {
    return t == FRIBIDI_TYPE_LTR || t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL;
}

// What may open and close a number written in reading order: signs, icons
// and brackets before it, percent, icons and brackets after it.
bool MayLeadNumber(char32_t cp) {
    return cp == '+' || cp == '-' || cp == 0x2212 || cp == '<' || cp == '>' || cp == '(' || cp == kObjectChar ||
           cp == 0x00D7;
}
bool MayEndNumber(char32_t cp) {
    return cp == '%' || cp == '<' || cp == '>' || cp == ')' || cp == kObjectChar;
}

// Inside right-to-left text, "+1.0", "+4%", "+ (coin) 450" and "x > y"
// read left to right as a whole: the bidi algorithm alone keeps the digits
// in order but sends their sign and icon to the far side, and mirrors ">".
// Each stretch without letters that holds a digit, an icon or a comparison
// is raised to the next left-to-right level, its punctuation trimmed at the
// ends so a colon or a "!" stays with the word it follows.
void KeepNumbersInReadingOrder(std::vector<RunChar>& chars, const std::vector<FriBidiCharType>& types) {
    // Strong letters separate the stretches. The types come from the characters alone, so they
    // still tell digits from letters after the levels are resolved.
    const size_t n = chars.size();
    for (size_t i = 0; i < n;) {
        if (IsStrongType(types[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && !IsStrongType(types[end])) ++end;
        size_t a = i, b = end;  // [a, b) after trimming
        // A digit passes at both ends. A stretch of nothing but spaces or other punctuation trims
        // down to a == b and is left alone.
        auto leads = [&](size_t k) { return IsDigitType(types[k]) || MayLeadNumber(chars[k].cp); };
        auto ends = [&](size_t k) { return IsDigitType(types[k]) || MayEndNumber(chars[k].cp); };
        while (a < b && !leads(a)) ++a;
        while (b > a && !ends(b - 1)) --b;
        // An odd lowest level means the stretch lies in right-to-left text. There "+1.0" arrives
        // with "+" at level 1 and "1.0" at level 2; the lowest is 1, so all four are set to 2 and
        // the sign stays in front. An even lowest level already reads left to right and is not
        // touched. Taking the maximum keeps deeper levels as they are.
        int lowest = 1000;
        for (size_t k = a; k < b; ++k) lowest = std::min(lowest, chars[k].level);
        if (a < b && (lowest & 1))
            for (size_t k = a; k < b; ++k) chars[k].level = std::max(chars[k].level, lowest + 1);
        // Resume at the next strong letter, not at b: the trimmed tail belongs to the stretch just
        // handled.
        i = end;
    }
}

void ResolveLevels(const LanguageInfo& lang, std::vector<RunChar>& chars) {
    const int n = static_cast<int>(chars.size());
    std::vector<FriBidiChar> text(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) text[i] = chars[i].cp;
    std::vector<FriBidiCharType> types(chars.size());
    std::vector<FriBidiBracketType> brackets(chars.size());
    std::vector<FriBidiLevel> levels(chars.size());
    fribidi_get_bidi_types(text.data(), n, types.data());
    fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
    // Weak: the first strong letter decides; a line of digits keeps the language's direction.
    FriBidiParType base = lang.rightToLeft ? FRIBIDI_PAR_WRTL : FRIBIDI_PAR_WLTR;
    // A result of 0 means failure; the whole paragraph then gets one flat level from the
    // language's direction, 1 or 0.
    bool ok = fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) != 0;
    for (size_t i = 0; i < chars.size(); ++i) chars[i].level = ok ? levels[i] : (lang.rightToLeft ? 1 : 0);
    KeepNumbersInReadingOrder(chars, types);
}

// Common and inherited characters (spaces, digits, marks) join the script around them.
void ResolveScripts(const LanguageInfo& lang, std::vector<RunChar>& chars) {
    hb_unicode_funcs_t* uni = hb_unicode_funcs_get_default();
    hb_script_t fallback = hb_script_from_string(lang.script, -1);
    for (RunChar& c : chars) c.script = hb_unicode_script(uni, c.cp);
    // Neutral characters at the start have no script before them to join, so they take the first
    // real one: in "12 abc" the digits become Latin. A paragraph without any letters falls back to
    // the language's script.
    hb_script_t firstStrong = fallback;
    for (const RunChar& c : chars)
        if (c.script != HB_SCRIPT_COMMON && c.script != HB_SCRIPT_INHERITED && c.script != HB_SCRIPT_UNKNOWN) {
            firstStrong = c.script;
            break;
        }
    hb_script_t current = firstStrong;
    for (RunChar& c : chars) {
        if (c.script == HB_SCRIPT_COMMON || c.script == HB_SCRIPT_INHERITED || c.script == HB_SCRIPT_UNKNOWN)
            c.script = current;
        else current = c.script;
    }
}

// Picks the font for one character, with `previous` being the font of the last non-sprite
// character. The script's own font comes first, then the previous one, which avoids a cut, then
// Latin, the language's font and finally every slot in order. It returns nullptr when the script's
// slot has no font, and ShapeParagraph then puts in the primary one.
FontFace* FaceFor(const ParagraphContext& ctx, const RunChar& c, FontFace* previous) {
    bool bold = ctx.spans[static_cast<size_t>(c.span)].bold;
    FontSlot slot = FontSlot::Latin;
    if (!SlotFor(c.script, ctx.language, slot)) ReportScript(c.script, c.cp);
    FontFace* face = ctx.fonts.Face(slot, bold);
    // Marks and joiners stay with their base letter's font.
    hb_unicode_general_category_t cat = hb_unicode_general_category(hb_unicode_funcs_get_default(), c.cp);
    bool mark = cat == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
                cat == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || cat == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK ||
                c.cp == 0x200C || c.cp == 0x200D;
    // This comes before any glyph test, since a mark in another font would land in a separate run
    // and HarfBuzz could not place it on its base.
    if (mark && previous) return previous;
    if (!face || NeedsNoGlyph(c.cp) || face->HasGlyph(c.cp)) return face;
    if (previous && previous->HasGlyph(c.cp)) return previous;
    FontFace* candidates[] = {ctx.fonts.Face(FontSlot::Latin, bold), ctx.fonts.Face(ctx.language.slot, bold)};
    for (FontFace* f : candidates)
        if (f && f->HasGlyph(c.cp)) return f;
    for (int s = 0; s < static_cast<int>(FontSlot::Count); ++s) {
        FontFace* f = ctx.fonts.Face(static_cast<FontSlot>(s), bold);
        if (f && f->HasGlyph(c.cp)) return f;
    }
    return face;  // shows the font's missing-glyph box
}

// Shapes one text run, which must have a font, and adds the glyph advances to `chars`, where
// ShapeParagraph has zeroed them beforehand.
void ShapeRun(const ParagraphContext& ctx, const std::vector<uint32_t>& text, Run& run, std::vector<RunChar>& chars) {
    hb_buffer_t* buffer = hb_buffer_create();
    // The whole paragraph is passed with the run as a range in it, so HarfBuzz sees the
    // neighbouring characters as context, and the cluster values count from the paragraph's start,
    // not the run's.
    hb_buffer_add_utf32(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(run.begin),
                        static_cast<int>(run.end - run.begin));
    hb_buffer_set_direction(buffer, (run.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, chars[run.begin].script);
    hb_buffer_set_language(buffer, hb_language_from_string(ctx.language.tag, -1));
    hb_shape(run.face->Lib().hb, buffer, nullptr, 0);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // From font units to pixels: with 2048 units per em at 36 pixels, an advance of 1024 becomes
    // 18.
    const float scale = static_cast<float>(ctx.pixelSize) / static_cast<float>(run.face->unitsPerEm);
    run.glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ShapedGlyph g;
        g.id = info[i].codepoint;
        g.cluster = info[i].cluster;
        g.advance = static_cast<float>(pos[i].x_advance) * scale;
        g.offsetX = static_cast<float>(pos[i].x_offset) * scale;
        g.offsetY = static_cast<float>(pos[i].y_offset) * scale;
        // A cluster's first character carries its whole width. When "fi" becomes one ligature
        // glyph, "f" gets the full advance and "i" keeps 0 and no clusterStart; the glyphs of a
        // letter and its mark add up on the letter.
        if (g.cluster < chars.size()) {
            chars[g.cluster].advance += g.advance;
            chars[g.cluster].clusterStart = true;
        }
        run.glyphs.push_back(g);
    }
    hb_buffer_destroy(buffer);
}

}  // namespace

std::vector<Run> ShapeParagraph(const ParagraphContext& ctx, std::vector<RunChar>& chars) {
    std::vector<Run> runs;
    if (chars.empty()) return runs;
    ResolveLevels(ctx.language, chars);
    ResolveScripts(ctx.language, chars);
    FontFace* previous = nullptr;
    for (RunChar& c : chars) {
        c.advance = 0.0f;
        c.clusterStart = false;
        // A sprite keeps a null face and leaves `previous` alone, so the text after it can go on
        // in the font before it.
        if (c.sprite) continue;
        c.face = FaceFor(ctx, c, previous);
        if (!c.face) c.face = ctx.primary;
        previous = c.face;
    }

    for (size_t i = 0; i < chars.size(); ++i) {
        const RunChar& c = chars[i];
        bool sprite = c.sprite;
        bool extend = !runs.empty() && !sprite && !runs.back().sprite && runs.back().level == c.level &&
                      runs.back().face == c.face && chars[runs.back().begin].script == c.script;
        // A sprite is a run of its own, even next to another sprite. For "abc" and a space
        // followed by two Hebrew letters in a left-to-right line, the runs are [0, 4) at level 0
        // and [4, 6) at level 1.
        if (extend) {
            runs.back().end = i + 1;
            continue;
        }
        Run run;
        run.begin = i;
        run.end = i + 1;
        run.level = c.level;
        run.face = c.face;
        run.sprite = sprite;
        runs.push_back(run);
    }

    std::vector<uint32_t> text(chars.size());
    for (size_t i = 0; i < chars.size(); ++i) text[i] = chars[i].cp;
    for (Run& run : runs) {
        if (run.sprite) {
            chars[run.begin].advance = ctx.spriteSize;
            chars[run.begin].clusterStart = true;
        } else {
            ShapeRun(ctx, text, run, chars);
        }
    }
    return runs;
}

}  // namespace gp
