// A build without fontconfig: the game's own faces (FontTable.h) are all there is.
#include "platform/text/SystemFonts.h"

namespace gp::systemfonts {

void* Start() {
    return nullptr;
}
void Stop(void*) {}
bool Family(void*, const std::string&, bool, Found&) {
    return false;
}
bool ForLanguage(void*, const char*, bool, char32_t, Found&) {
    return false;
}

}  // namespace gp::systemfonts
