#pragma once
// Screenshots: read the bound framebuffer back and write it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace gp {

class PngWriter {
public:
    // rgba: width*height*4 bytes, first row at the top. False (and a log
    // line) when the file cannot be written or the buffer is the wrong size.
    static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
    // The bound framebuffer's pixels, rows flipped so the top comes first.
    static std::vector<uint8_t> ReadFramebuffer(int width, int height);
};

}  // namespace gp
