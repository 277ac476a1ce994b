/*
 * Converts between UTF-8 and code points, replacing malformed input with U+FFFD instead of
 * failing. DecodeUtf8 walks the bytes through SequenceLength, and SanitizeUtf8 re-encodes the
 * result with AppendUtf8 only when the decoder met an error.
 */
#include "platform/text/Utf8.h"

namespace gp {

namespace {

// Length of a well-formed sequence at s[i], or 0 with `valid` set to the
// length of the longest well-formed prefix (the bytes one U+FFFD replaces).
size_t SequenceLength(const std::string& s, size_t i, char32_t& cp, size_t& validPrefix) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    // At least 1 even on failure, so DecodeUtf8 always moves forward.
    validPrefix = 1;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len = 0;
    char32_t min = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2, cp = b0 & 0x1F, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3, cp = b0 & 0x0F, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) len = 4, cp = b0 & 0x07, min = 0x10000;
    else return 0;
    for (size_t k = 1; k < len; ++k) {
        if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
        // Reject overlong forms, surrogates and values past U+10FFFF as soon as the
        // second byte shows them, so the prefix replaced is the standard one.
        if (k == 1) {
            // Fills the bits still to come with zeros, giving the lowest code point this prefix
            // can start. E0 80 gives 0, below 0x800, so it is overlong; ED A0 gives 0xD800, a
            // surrogate; F4 90 gives 0x110000, past the end.
            char32_t top = cp << (6 * (len - 2));
            if (top < min || (top >= 0xD800 && top <= 0xDFFF) || top > 0x10FFFF) return 0;
        }
        validPrefix = k + 1;
    }
    return len;
}

}  // namespace

// Both arrays run in parallel, and the offsets refer to the input as given. A cut-off E2 82 yields
// one U+FFFD, while E0 80 80 yields three.
Utf8Decoded DecodeUtf8(const std::string& utf8) {
    Utf8Decoded out;
    out.codePoints.reserve(utf8.size());
    out.byteOffsets.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        size_t valid = 1;
        size_t len = SequenceLength(utf8, i, cp, valid);
        out.byteOffsets.push_back(static_cast<uint32_t>(i));
        if (len == 0) {
            out.codePoints.push_back(kReplacementChar);
            out.hadErrors = true;
            i += valid;
        } else {
            out.codePoints.push_back(cp);
            i += len;
        }
    }
    return out;
}

// Encodes U+20AC, for example, as E2 82 AC. Surrogates and values out of range become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Byte offsets can shift, since each U+FFFD takes three bytes: a single bad byte between two
// letters turns three bytes into five.
std::string SanitizeUtf8(const std::string& utf8) {
    Utf8Decoded d = DecodeUtf8(utf8);
    if (!d.hadErrors) return utf8;
    std::string out;
    for (char32_t cp : d.codePoints) AppendUtf8(out, cp);
    return out;
}

}  // namespace gp
