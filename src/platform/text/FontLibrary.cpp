#include "platform/text/FontLibrary.h"

#include <strings.h>

#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLibs.h"

namespace gp {

namespace {

struct SlotFont {
    const char* family;   // the one wanted
    const char* lang;     // for fontconfig's stand-in search
    char32_t sample;      // a letter any stand-in must have
};

const SlotFont kSlotFonts[] = {
    {"Noto Sans", "en", U'A'},
    {"Noto Sans Devanagari", "hi", U'\u0915'},
    {"Noto Sans Bengali", "bn", U'\u0995'},
    {"Noto Sans Armenian", "hy", U'\u0531'},
    {"Noto Sans Hebrew", "he", U'\u05D0'},
    {"Noto Sans CJK JP", "ja", U'\u3042'},
    {"Noto Sans CJK KR", "ko", U'\uAC00'},
    {"Noto Sans CJK SC", "zh-cn", U'\u4E00'},
};

#ifdef GULPORA_HAS_FONTCONFIG
FcConfig* Config(void* p) { return static_cast<FcConfig*>(p); }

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
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    return result == FcResultMatch ? match : (match ? (FcPatternDestroy(match), nullptr) : nullptr);
}
#endif

}  // namespace

FontFace::~FontFace() {
    if (!_handles) return;
    if (_handles->hb) hb_font_destroy(_handles->hb);
    if (_handles->ft) FT_Done_Face(_handles->ft);
}

uint32_t FontFace::GlyphIndex(char32_t cp) const {
    return _handles && _handles->ft ? FT_Get_Char_Index(_handles->ft, cp) : 0;
}

FontLibrary::FontLibrary(const std::vector<std::pair<FontSlot, std::string>>& families) {
    for (int i = 0; i < static_cast<int>(FontSlot::Count); ++i) _families[i] = kSlotFonts[i].family;
    for (const auto& f : families)
        if (f.first != FontSlot::Count) _families[static_cast<int>(f.first)] = f.second;
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) Log::Error("text: FreeType did not start; no text will be drawn");
    _ftLibrary = ft;
#ifdef GULPORA_HAS_FONTCONFIG
    _fcConfig = FcInitLoadConfigAndFonts();
    if (!_fcConfig) Log::Error("text: fontconfig did not start; no fonts can be found");
#endif
}

FontLibrary::~FontLibrary() {
    _atlasOrder.clear();
    _atlases.clear();
    _byFile.clear();
    _faces.clear();  // before the FreeType library they belong to
    if (_ftLibrary) FT_Done_FreeType(static_cast<FT_Library>(_ftLibrary));
#ifdef GULPORA_HAS_FONTCONFIG
    if (_fcConfig) FcConfigDestroy(Config(_fcConfig));
#endif
}

FontLibrary& FontLibrary::Default() {
    static FontLibrary library;
    return library;
}

FontFace* FontLibrary::Open(const std::string& file, int index, const std::string& family, bool bold,
                            bool synthetic) {
    auto key = std::make_tuple(file, index, synthetic);
    auto found = _byFile.find(key);
    if (found != _byFile.end()) return found->second;
    if (!_ftLibrary) return nullptr;

    // The largest CJK collections are about 30 MB; a pipe or device must never reach FreeType.
    constexpr size_t kMaxFontBytes = 128u << 20;
    std::string why;
    if (safefile::CheckRegular(file, kMaxFontBytes, why) != safefile::ReadStatus::Ok) {
        Log::Warning("text: font " + safefile::Quoted(file) + " not used: " + why);
        _byFile[key] = nullptr;
        return nullptr;
    }
    FT_Face ft = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(_ftLibrary), file.c_str(), index, &ft) != 0) {
        Log::Warning("text: cannot open font " + file + " (face " + std::to_string(index) + ")");
        _byFile[key] = nullptr;
        return nullptr;
    }
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (!blob) {
        Log::Warning("text: cannot read font " + file + " for shaping");
        FT_Done_Face(ft);
        _byFile[key] = nullptr;
        return nullptr;
    }
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    hb_blob_destroy(blob);
    hb_font_t* hbFont = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    // Shape in font units; the layout scales to pixels itself.
    int upem = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    hb_font_set_scale(hbFont, upem, upem);

    auto face = std::make_unique<FontFace>();
    face->_handles = std::make_unique<FontFace::Handles>();
    face->_handles->ft = ft;
    face->_handles->hb = hbFont;
    face->family = family;
    face->file = file;
    face->faceIndex = index;
    face->bold = bold || synthetic;
    face->syntheticBold = synthetic;
    face->unitsPerEm = upem;
    hb_font_extents_t ext{};
    if (hb_font_get_h_extents(hbFont, &ext) && ext.ascender > 0) {
        face->ascender = static_cast<float>(ext.ascender) / static_cast<float>(upem);
        face->descender = static_cast<float>(-ext.descender) / static_cast<float>(upem);
        face->lineGap = static_cast<float>(ext.line_gap) / static_cast<float>(upem);
    }
    FontFace* raw = face.get();
    _faces.push_back(std::move(face));
    _byFile[key] = raw;
    return raw;
}

FontFace* FontLibrary::MatchFamily(const std::string& family, bool bold, bool& exact) {
    exact = false;
#ifndef GULPORA_HAS_FONTCONFIG
    (void)family, (void)bold;
    return nullptr;
#else
    if (!_fcConfig) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPattern* match = Match(Config(_fcConfig), pattern, bold);
    if (!match) return nullptr;
    FontFace* face = nullptr;
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    if (HasFamily(match, family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        exact = true;
        bool isBold = weight >= FC_WEIGHT_DEMIBOLD;
        // Variable fonts carry the named instance in the upper bits.
        face = Open(reinterpret_cast<const char*>(file), index & 0xFFFF, family, isBold, bold && !isBold);
    }
    FcPatternDestroy(match);
    return face;
#endif
}

void FontLibrary::Resolve(FontSlot slot) {
    Slot& s = _slots[static_cast<int>(slot)];
    if (s.resolved) return;
    s.resolved = true;
    const SlotFont& want = kSlotFonts[static_cast<int>(slot)];
    const std::string& family = _families[static_cast<int>(slot)];
    bool exact = false;
    s.regular = MatchFamily(family, false, exact);
    s.own = s.regular && exact;
    if (s.own) {
        s.bold = MatchFamily(family, true, exact);
        if (!s.bold) s.bold = Open(s.regular->file, s.regular->faceIndex, s.regular->family, true, true);
        return;
    }

    // A stand-in: first another installed font for the language, else Latin.
    std::string standIn;
#ifdef GULPORA_HAS_FONTCONFIG
    if (_fcConfig) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(want.lang));
        if (slot == FontSlot::Latin) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        if (FcPattern* match = Match(Config(_fcConfig), pattern, false)) {
            FcChar8* file = nullptr;
            FcCharSet* chars = nullptr;
            int index = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            bool covers = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                          FcCharSetHasChar(chars, want.sample);
            if (covers && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                standIn = FirstFamily(match);
                s.regular = Open(reinterpret_cast<const char*>(file), index & 0xFFFF, standIn, false, false);
            }
            FcPatternDestroy(match);
        }
    }
#endif
    if (s.regular) {
        s.bold = Open(s.regular->file, s.regular->faceIndex, s.regular->family, true, true);
        Log::Warning("text: font '" + family + "' not found; " + FontSlotName(slot) + " text uses '" + standIn + "'");
        return;
    }
    if (slot != FontSlot::Latin) {
        s.regular = Face(FontSlot::Latin, false);
        s.bold = Face(FontSlot::Latin, true);
    }
    Log::Warning("text: font '" + family + "' not found; " + FontSlotName(slot) +
                 (s.regular ? " text falls back to '" + s.regular->family + "'" : std::string(" text cannot be drawn")));
}

FontFace* FontLibrary::Face(FontSlot slot, bool bold) {
    if (slot == FontSlot::Count) slot = FontSlot::Latin;
    Resolve(slot);
    Slot& s = _slots[static_cast<int>(slot)];
    return bold && s.bold ? s.bold : s.regular;
}

bool FontLibrary::Has(FontSlot slot) {
    if (slot == FontSlot::Count) return false;
    Resolve(slot);
    return _slots[static_cast<int>(slot)].own;
}

std::vector<FontFace*> FontLibrary::OpenFaces() const {
    std::vector<FontFace*> out;
    for (const auto& f : _faces) out.push_back(f.get());
    return out;
}

GlyphAtlas& FontLibrary::Atlas(FontFace& face, int pixelSize) {
    auto key = std::make_pair(static_cast<const FontFace*>(&face), pixelSize);
    auto found = _atlases.find(key);
    if (found != _atlases.end()) return *found->second;
    auto atlas = std::make_unique<GlyphAtlas>(face, pixelSize);
    GlyphAtlas& ref = *atlas;
    _atlasOrder.push_back(atlas.get());
    _atlases[key] = std::move(atlas);
    return ref;
}

std::vector<GlyphAtlas*> FontLibrary::Atlases() const { return _atlasOrder; }

}  // namespace gp
