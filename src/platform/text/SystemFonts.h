#pragma once
// Private to src/platform/text: the installed fonts, asked through
// fontconfig. A build without fontconfig links NoSystemFonts.cpp instead,
// where nothing is ever found.
#include <string>

namespace gp::systemfonts {

struct Found {
    std::string file;
    int index = 0;       // face inside a collection file
    std::string family;  // as the font names itself
    bool bold = false;   // a bold design (not to be thickened)
};

// An opaque handle; nullptr when the installed fonts cannot be asked.
void* Start();
void Stop(void* fonts);
// The installed face of `family` nearest the weight; false when no face of that family is installed.
bool Family(void* fonts, const std::string& family, bool bold, Found& out);
// Another installed font for a language (fontconfig's tag) that has `sample`.
bool ForLanguage(void* fonts, const char* lang, bool sansSerif, char32_t sample, Found& out);

}  // namespace gp::systemfonts
