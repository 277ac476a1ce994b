/*
 * Asks fontconfig for an installed font by family or by language. Both queries build a pattern,
 * hand it to Match for the style and the search, then check that the answer really is what was
 * wanted, because fontconfig offers its nearest font even when nothing fits. The handle from Start
 * is passed to each query and released by Stop.
 */
#include "platform/text/SystemFonts.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "platform/core/Log.h"

namespace gp::systemfonts {

namespace {

FcConfig* Config(void* p) {
    return static_cast<FcConfig*>(p);
}

// A font can list several family names, for example in different languages, so each one is
// compared, ignoring case.
bool HasFamily(FcPattern* match, const std::string& family) {
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(value), family.c_str()) == 0) return true;
    return false;
}

std::string FirstFamily(FcPattern* match) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch) return reinterpret_cast<const char*>(value);
    return "?";
}

// Best match for a pattern already holding what is wanted; nullptr if none.
FcPattern* Match(FcConfig* config, FcPattern* pattern, bool bold) {
    // Takes over the pattern and destroys it, so callers must not use it afterwards. The match
    // returned belongs to the caller.
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    // Both substitutions must run before FcFontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    return result == FcResultMatch ? match : (match ? (FcPatternDestroy(match), nullptr) : nullptr);
}

}  // namespace

void* Start() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) Log::Error("text: fontconfig did not start; no installed fonts can be found");
    return config;
}

void Stop(void* fonts) {
    if (fonts) FcConfigDestroy(Config(fonts));
}

bool Family(void* fonts, const std::string& family, bool bold, Found& out) {
    if (!fonts) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPattern* match = Match(Config(fonts), pattern, bold);
    if (!match) return false;
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    // Without the family check, a missing family would be reported as found with some substitute's
    // file.
    bool found = HasFamily(match, family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        // The string belongs to the match, so it is copied before the match is destroyed below.
        out.file = reinterpret_cast<const char*>(file);
        // For example, 0x20001 is instance 2 of face 1, and the mask leaves 1.
        out.index = index & 0xFFFF;  // variable fonts carry the named instance in the upper bits
        out.family = family;
        // Taken from the face found, not from the request: asking for bold may bring back a
        // regular face, which then stays marked as not bold.
        out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    }
    FcPatternDestroy(match);
    return found;
}

bool ForLanguage(void* fonts, const char* lang, bool sansSerif, char32_t sample, Found& out) {
    if (!fonts) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    if (sansSerif) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPattern* match = Match(Config(fonts), pattern, false);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcCharSet* chars = nullptr;
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The nearest font for a language may still lack its letters, so the sample must be in its
    // character set. On failure `out` is left untouched.
    bool found = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                 FcCharSetHasChar(chars, sample) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (found) {
        out.file = reinterpret_cast<const char*>(file);
        out.index = index & 0xFFFF;
        out.family = FirstFamily(match);
        out.bold = false;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace gp::systemfonts
