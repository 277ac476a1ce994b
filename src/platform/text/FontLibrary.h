#pragma once
// The faces of the font slots, found first among the game's own (FontTable.h),
// else among the installed fonts, opened once with FreeType (rendering) and
// HarfBuzz (shaping), and the glyph atlases made from them. Not thread-safe:
// lay out and upload text from one thread.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text/Language.h"

namespace gp {

class GlyphAtlas;

class FontFace {
public:
    struct Handles;  // library objects, see TextLibs.h

    std::string family;  // as the table or fontconfig named it
    std::string file;
    int faceIndex = 0;         // face inside a collection file
    bool bold = false;         // drawn bold, by its own design or synthetically
    bool syntheticBold = false;  // no bold design was found: strokes are thickened

    // Vertical metrics as fractions of the em size (multiply by pixels per em);
    // descender and lineGap are positive.
    float ascender = 0.8f, descender = 0.2f, lineGap = 0.0f;
    int unitsPerEm = 1000;

    ~FontFace();
    uint32_t GlyphIndex(char32_t cp) const;  // 0 when the font lacks it
    bool HasGlyph(char32_t cp) const { return GlyphIndex(cp) != 0; }
    Handles& Lib() const { return *_handles; }

private:
    friend class FontLibrary;
    std::unique_ptr<Handles> _handles;
};

class FontLibrary {
public:
    // Where faces may come from. A build without fontconfig has only its own.
    enum class Sources { BundledThenInstalled, BundledOnly };
    // `families` replaces the family looked for in a slot (tests use a name no
    // font has to walk the missing-font path); such a slot skips our own face.
    explicit FontLibrary(const std::vector<std::pair<FontSlot, std::string>>& families = {},
                         Sources sources = Sources::BundledThenInstalled);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process-wide library the one-argument Shape() uses.
    static FontLibrary& Default();

    // The face for a slot, bold or regular. A slot whose font is missing answers
    // with a fallback (logged once); nullptr only when no font opens at all.
    FontFace* Face(FontSlot slot, bool bold = false);
    // Whether the slot's own font family was found (tests skip without it).
    bool Has(FontSlot slot);
    // Every face opened so far, for coverage fallback.
    std::vector<FontFace*> OpenFaces() const;

    // One atlas per face and pixel size, made on first use.
    GlyphAtlas& Atlas(FontFace& face, int pixelSize);
    // Every atlas, for a renderer walking them to upload dirty pages.
    std::vector<GlyphAtlas*> Atlases() const;

private:
    struct Slot {
        bool resolved = false;
        bool own = false;  // the wanted family, not a stand-in
        FontFace* regular = nullptr;
        FontFace* bold = nullptr;
    };
    void Resolve(FontSlot slot);
    FontFace* Open(const std::string& file, int index, const std::string& family, bool bold, bool synthetic);
    FontFace* Bundled(FontSlot slot);  // the slot's own bundled face, nullptr when absent

    void* _ftLibrary = nullptr;  // FT_Library
    void* _installed = nullptr;  // systemfonts handle
    Slot _slots[static_cast<int>(FontSlot::Count)];
    std::string _families[static_cast<int>(FontSlot::Count)];
    std::vector<std::unique_ptr<FontFace>> _faces;
    std::map<std::tuple<std::string, int, bool>, FontFace*> _byFile;
    std::map<std::pair<const FontFace*, int>, std::unique_ptr<GlyphAtlas>> _atlases;
    std::vector<GlyphAtlas*> _atlasOrder;
};

}  // namespace gp
