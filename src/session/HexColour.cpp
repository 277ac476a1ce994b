/*
 * Reads a colour two hex digits at a time into channels from 0 to 1, filling a local copy first so
 * that a bad digit leaves the caller's colour as it was.
 */
#include "session/HexColour.h"

namespace gp {

bool ParseHexColour(const std::string& s, glm::vec4& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    // Starting at 1 leaves alpha opaque when the string has only six digits.
    glm::vec4 c{1.0f};
    for (size_t i = 1, ch = 0; i < s.size(); i += 2, ++ch) {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char d = s[k];
            int n = (d >= '0' && d <= '9')   ? d - '0'
                    : (d >= 'a' && d <= 'f') ? d - 'a' + 10
                    : (d >= 'A' && d <= 'F') ? d - 'A' + 10
                                             : -1;
            if (n < 0) return false;
            // "80" gives 8 * 16 + 0 = 128, which becomes about 0.502 below.
            v = v * 16 + n;
        }
        c[static_cast<int>(ch)] = static_cast<float>(v) / 255.0f;
    }
    out = c;
    return true;
}

}  // namespace gp
