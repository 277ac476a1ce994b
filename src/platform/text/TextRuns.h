#pragma once
// Private to src/platform/text: one paragraph cut into shaped runs, the step
// between the markup and the lines.
#include <cstdint>
#include <vector>

#include "platform/text/Language.h"
#include "platform/text/TextLibs.h"
#include "platform/ui/Text.h"

namespace gp {

constexpr char32_t kObjectChar = 0xFFFC;  // stands in for an inline sprite

struct RunChar {
    char32_t cp = 0;
    uint32_t byte = 0;   // offset in the plain text
    int span = 0;        // RichSpan it came from
    int level = 0;       // bidi embedding level, odd = right to left
    hb_script_t script = HB_SCRIPT_COMMON;
    FontFace* face = nullptr;  // nullptr for a sprite
    float advance = 0.0f;      // pixels, all of its cluster's glyphs on the cluster's first char
    bool clusterStart = false;
    bool sprite = false;
};

struct ShapedGlyph {
    uint32_t id = 0;
    uint32_t cluster = 0;  // index of its first char in the paragraph
    float advance = 0.0f, offsetX = 0.0f, offsetY = 0.0f;  // pixels, offsets y up
};

// Chars [begin, end) sharing level, script and face; HarfBuzz's glyph order,
// which is visual (right-to-left runs come reversed).
struct Run {
    size_t begin = 0, end = 0;
    int level = 0;
    FontFace* face = nullptr;
    bool sprite = false;
    std::vector<ShapedGlyph> glyphs;
};

struct ParagraphContext {
    FontLibrary& fonts;
    const LanguageInfo& language;
    const std::vector<RichSpan>& spans;
    int pixelSize;
    float spriteSize;  // advance of an inline sprite
    FontFace* primary; // the language's font, never nullptr
};

// Fills level, script, face, advance and clusterStart of `chars` and returns
// the shaped runs in logical order.
std::vector<Run> ShapeParagraph(const ParagraphContext& ctx, std::vector<RunChar>& chars);

}  // namespace gp
