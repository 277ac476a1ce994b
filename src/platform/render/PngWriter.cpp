/*
 * Saves RGBA pixels as a PNG and reads the bound framebuffer into a buffer of the same layout,
 * tightly packed with the top row first, so the result of ReadFramebuffer can go straight to
 * Write.
 */
#include "platform/render/PngWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/GlApi.h"

namespace gp {

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The product is taken in size_t, so a large image does not overflow int; a 2 x 2 image needs
    // 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Screenshot '" + path + "' not written: the image is empty or the wrong size");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("Screenshot '" + path + "' cannot be written");
        return false;
    }
    return true;
}

std::vector<uint8_t> PngWriter::ReadFramebuffer(int width, int height) {
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (px.empty()) return px;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL's first row is the bottom one.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(px.size());
    // With a height of 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(px.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * row), row,
                    flipped.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row));
    return flipped;
}

}  // namespace gp
