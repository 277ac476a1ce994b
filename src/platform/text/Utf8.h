#pragma once
// UTF-8 in and out. Decoding never fails: every ill-formed sequence becomes
// one U+FFFD, so text from files and the network cannot break a layout.
#include <cstdint>
#include <string>
#include <vector>

namespace gp {

constexpr char32_t kReplacementChar = 0xFFFD;

struct Utf8Decoded {
    std::u32string codePoints;
    std::vector<uint32_t> byteOffsets;  // where each code point starts in the input
    bool hadErrors = false;
};

Utf8Decoded DecodeUtf8(const std::string& utf8);
void AppendUtf8(std::string& out, char32_t cp);
// The input with ill-formed sequences replaced by U+FFFD.
std::string SanitizeUtf8(const std::string& utf8);

}  // namespace gp
