#pragma once
// Private to src/platform/text: the C libraries behind the text stack. Their
// headers are kept out of our warning settings here and nowhere else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <fribidi.h>
#include <hb.h>
#pragma GCC diagnostic pop

#include "platform/text/FontLibrary.h"

namespace gp {

// What a FontFace holds of the libraries. Both handles share the face's
// lifetime; the FT_Face's size is set by whoever renders, before each use.
struct FontFace::Handles {
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
};

}  // namespace gp
