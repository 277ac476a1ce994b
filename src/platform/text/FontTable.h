#pragma once
// The faces the game carries with it, one row per font slot, in the order a
// slot whose face is missing looks for a stand-in. The files are cut from the
// installed Noto faces at build time (scripts/font-subsets.py) down to what
// the game's texts use, into the build's font folder; a build that bundles
// its assets (the browser's) carries that folder as fonts/ in its assets.
#include <string>
#include <vector>

#include "platform/text/Language.h"

namespace gp {

struct BundledFace {
    FontSlot slot;
    const char* family;   // as the face names itself
    const char* regular;  // file names in the font folder
    const char* bold;
    const char* lang;  // for the installed fonts' stand-in search
    char32_t sample;   // a letter any stand-in must have
};

// Every slot's row, in slot order, which is also the stand-in order.
const std::vector<BundledFace>& BundledFaces();
const BundledFace& BundledFaceOf(FontSlot slot);

// The font folder: the build's own when it exists, else fonts/ in the assets folder.
std::string BundledFontDir();
// Tests point the folder elsewhere; "" returns to the default.
void SetBundledFontDir(const std::string& dir);
// The path of a file in the font folder; "" when it is not there.
std::string BundledFontPath(const std::string& file);

}  // namespace gp
