#include "platform/text/FontLibrary.h"

#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"
#include "platform/text/FontTable.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/SystemFonts.h"
#include "platform/text/TextLibs.h"

namespace gp {

// The HarfBuzz font holds the last reference to its face and file data, so destroying it frees
// those too. FT_Done_Face needs the FreeType library still running, which is why ~FontLibrary
// clears the faces first.
FontFace::~FontFace() {
    if (!_handles) return;
    if (_handles->hb) hb_font_destroy(_handles->hb);
    if (_handles->ft) FT_Done_Face(_handles->ft);
}

// Returns 0, FreeType's index for a missing glyph, also when the face has no handles.
uint32_t FontFace::GlyphIndex(char32_t cp) const {
    return _handles && _handles->ft ? FT_Get_Char_Index(_handles->ft, cp) : 0;
}

FontLibrary::FontLibrary(const std::vector<std::pair<FontSlot, std::string>>& families, Sources sources) {
    // Each slot starts with its bundled family, and the caller's list then overrides some. If a
    // slot is listed twice, the last entry wins.
    for (int i = 0; i < static_cast<int>(FontSlot::Count); ++i)
        _families[i] = BundledFaceOf(static_cast<FontSlot>(i)).family;
    for (const auto& f : families)
        if (f.first != FontSlot::Count) _families[static_cast<int>(f.first)] = f.second;
    FT_Library ft = nullptr;
    if (FT_Init_FreeType(&ft) != 0) Log::Error("text: FreeType did not start; no text will be drawn");
    _ftLibrary = ft;
    if (sources == Sources::BundledThenInstalled) _installed = systemfonts::Start();
}

FontLibrary::~FontLibrary() {
    // Atlases are built on faces, so they go before them; _atlasOrder and _byFile hold only raw
    // pointers and own nothing.
    _atlasOrder.clear();
    _atlases.clear();
    _byFile.clear();
    _faces.clear();  // before the FreeType library they belong to
    if (_ftLibrary) FT_Done_FreeType(static_cast<FT_Library>(_ftLibrary));
    systemfonts::Stop(_installed);
}

// Built on the first call and shared by later ones; it lives until the program exits.
FontLibrary& FontLibrary::Default() {
    static FontLibrary library;
    return library;
}

// Returns the cached face or opens a new one; nullptr when the file cannot be used. Neither family
// nor bold is part of the key, so a cached face keeps the values from its first opening. synthetic
// is part of it, so one file can serve as both a regular face and an emboldened one, as two
// FontFace objects.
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
        // Failures are cached as well, so a bad file is neither tried nor logged again under this
        // key.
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
        // ft is not in a FontFace yet, so no destructor would release it on this path.
        FT_Done_Face(ft);
        _byFile[key] = nullptr;
        return nullptr;
    }
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
    // hb_face_create and hb_font_create take their own references, so ours can be dropped at once;
    // hbFont keeps the rest alive.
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
    // Metrics are stored as fractions of the em, with the descender turned positive: at 1000
    // units, 800 and -200 become 0.8 and 0.2. Without a usable ascender the FontFace defaults
    // stay.
    if (hb_font_get_h_extents(hbFont, &ext) && ext.ascender > 0) {
        face->ascender = static_cast<float>(ext.ascender) / static_cast<float>(upem);
        face->descender = static_cast<float>(-ext.descender) / static_cast<float>(upem);
        face->lineGap = static_cast<float>(ext.line_gap) / static_cast<float>(upem);
    }
    FontFace* raw = face.get();
    // The vector owns the face through a pointer, so raw stays valid as more faces are added.
    _faces.push_back(std::move(face));
    _byFile[key] = raw;
    return raw;
}

FontFace* FontLibrary::Bundled(FontSlot slot) {
    const BundledFace& row = BundledFaceOf(slot);
    if (_families[static_cast<int>(slot)] != row.family) return nullptr;  // another family was asked for
    std::string path = BundledFontPath(row.regular);
    return path.empty() ? nullptr : Open(path, 0, row.family, false, false);
}

void FontLibrary::Resolve(FontSlot slot) {
    Slot& s = _slots[static_cast<int>(slot)];
    if (s.resolved) return;
    // Set before any work, so a slot that finds nothing is not searched again and its warning
    // appears once.
    s.resolved = true;
    const BundledFace& row = BundledFaceOf(slot);
    const std::string& family = _families[static_cast<int>(slot)];

    // The game's own faces first, then the installed family.
    if ((s.regular = Bundled(slot))) {
        s.own = true;
        std::string bold = BundledFontPath(row.bold);
        if (!bold.empty()) s.bold = Open(bold, 0, family, true, false);
        // No bold file could be opened, so the regular one is opened a second time with the
        // synthetic flag.
        if (!s.bold) s.bold = Open(s.regular->file, 0, family, true, true);
        return;
    }
    systemfonts::Found found;
    if (systemfonts::Family(_installed, family, false, found))
        s.regular = Open(found.file, found.index, family, found.bold, false);
    if (s.regular) {
        s.own = true;
        if (systemfonts::Family(_installed, family, true, found))
            s.bold = Open(found.file, found.index, family, found.bold, !found.bold);
        if (!s.bold) s.bold = Open(s.regular->file, s.regular->faceIndex, s.regular->family, true, true);
        return;
    }

    // A stand-in: another of our faces that writes the slot's letters, in the
    // table's order, else an installed font for the language, else Latin.
    std::string standIn;
    for (const BundledFace& other : BundledFaces()) {
        if (other.slot == slot) continue;
        FontFace* face = Bundled(other.slot);
        // Bundled gives nullptr for a slot set to another family, so only slots still on their
        // bundled family can lend a face.
        if (face && face->HasGlyph(row.sample)) {
            s.regular = face;
            standIn = face->family;
            break;
        }
    }
    if (!s.regular && systemfonts::ForLanguage(_installed, row.lang, slot == FontSlot::Latin, row.sample, found)) {
        standIn = found.family;
        s.regular = Open(found.file, found.index, standIn, false, false);
    }
    if (s.regular) {
        s.bold = Open(s.regular->file, s.regular->faceIndex, s.regular->family, true, true);
        Log::Warning("text: font '" + family + "' not found; " + FontSlotName(slot) + " text uses '" + standIn + "'");
        return;
    }
    // Latin is excluded because it would only ask itself; for other slots, Face resolves Latin
    // first if needed.
    if (slot != FontSlot::Latin) {
        s.regular = Face(FontSlot::Latin, false);
        s.bold = Face(FontSlot::Latin, true);
    }
    Log::Warning("text: font '" + family + "' not found; " + FontSlotName(slot) +
                 (s.regular ? " text falls back to '" + s.regular->family + "'" : std::string(" text cannot be drawn")));
}

// Falls back to the regular face when there is no bold one. The result can still be nullptr, so
// callers must check it.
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

// Makes one atlas per face and pixel size, on first request. The face's address can serve as the
// key because faces are not freed before the library, and the returned reference stays valid as
// the map grows.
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

// Returns a copy of the list, in the order the atlases were created.
std::vector<GlyphAtlas*> FontLibrary::Atlases() const { return _atlasOrder; }

}  // namespace gp
