/*
 * Paints text layouts on the CPU into an RGB canvas and saves it as PNG. The canvas is sized from
 * the layouts first, then each one is drawn below the last, with its box, sprites and link
 * underlines under the glyphs. All painting ends in one blend step that clips at the canvas edges.
 * Glyph coverage is read from the atlas pages the layouts point to, so the fonts behind them must
 * still be alive. The stb writer is compiled in here as static, which keeps its symbols out of
 * other object files.
 */
#include "platform/text/TextImage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace gp::test {

namespace {

constexpr int kMargin = 12;

struct Canvas {
    int width, height;
    std::vector<unsigned char> rgb;
    // Mixes towards the colour by alpha and rounds: a byte of 16 under white at alpha 0.5 becomes
    // 8 + 127.5 = 135.5, stored as 136.
    void Blend(int x, int y, glm::vec3 color, float alpha) {
        if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0f) return;
        unsigned char* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<unsigned char>(std::lround(p[c] * (1.0f - alpha) + color[c] * 255.0f * alpha));
    }
    // Both edges are cut to whole pixels and the end is exclusive: position 12.5 with size 3
    // covers pixels 12, 13 and 14.
    void Fill(glm::vec2 pos, glm::vec2 size, glm::vec3 color, float alpha) {
        for (int y = static_cast<int>(pos.y); y < static_cast<int>(pos.y + size.y); ++y)
            for (int x = static_cast<int>(pos.x); x < static_cast<int>(pos.x + size.x); ++x) Blend(x, y, color, alpha);
    }
};

void Draw(Canvas& canvas, const TextLayout& layout, glm::vec2 origin) {
    canvas.Fill(origin, layout.size, {0.2f, 0.2f, 0.25f}, 1.0f);  // the layout's box
    for (const SpriteQuad& s : layout.sprites) canvas.Fill(origin + s.position, s.size, {1.0f, 0.55f, 0.1f}, 0.9f);
    for (const LinkRect& l : layout.links)
        canvas.Fill(origin + l.position + glm::vec2(0.0f, l.size.y - 2.0f), {l.size.x, 2.0f}, {0.3f, 0.5f, 1.0f}, 1.0f);
    for (const GlyphQuad& q : layout.glyphs) {
        const AtlasPage& page = q.atlas->Pages()[static_cast<size_t>(q.page)];
        for (int y = 0; y < q.atlasRect.w; ++y)
            for (int x = 0; x < q.atlasRect.z; ++x) {
                size_t at = static_cast<size_t>(q.atlasRect.y + y) * static_cast<size_t>(page.width) +
                            static_cast<size_t>(q.atlasRect.x + x);
                // The atlas byte is coverage from 0 to 255, so it scales the colour's own alpha.
                // The glyph's corner is cut to a whole pixel and its bitmap copied one to one.
                canvas.Blend(static_cast<int>(origin.x + q.position.x) + x, static_cast<int>(origin.y + q.position.y) + y,
                             glm::vec3(q.color), q.color.a * static_cast<float>(page.pixels[at]) / 255.0f);
            }
    }
}

}  // namespace

std::string TextImageDir() {
    std::filesystem::path dir = std::filesystem::path(GULPORA_BINARY).parent_path() / "text_samples";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir.string();
}

bool WriteTextPng(const std::string& path, const std::vector<TextLayout>& layouts) {
    // The height is one margin plus each layout's rounded-up height and its own margin: heights
    // 30.2 and 40 give 12 + 31 + 12 + 40 + 12 = 107.
    float w = 0.0f, h = static_cast<float>(kMargin);
    for (const TextLayout& l : layouts) {
        w = std::max(w, l.size.x);
        h += std::ceil(l.size.y) + kMargin;
    }
    Canvas canvas{static_cast<int>(std::ceil(w)) + 2 * kMargin, static_cast<int>(h), {}};
    canvas.rgb.assign(static_cast<size_t>(canvas.width) * static_cast<size_t>(canvas.height) * 3, 16);
    float y = static_cast<float>(kMargin);
    for (const TextLayout& l : layouts) {
        Draw(canvas, l, {static_cast<float>(kMargin), y});
        // Must step exactly as the height sum above does, or the last layouts would run off the
        // canvas and be clipped.
        y += std::ceil(l.size.y) + kMargin;
    }
    return stbi_write_png(path.c_str(), canvas.width, canvas.height, 3, canvas.rgb.data(), canvas.width * 3) != 0;
}

}  // namespace gp::test
