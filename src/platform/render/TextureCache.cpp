/*
 * Turns a texture name into a GL texture handle, building it on the first request and handing back
 * the stored one afterwards. Get tries its map, then the generated patterns, then a PNG file, and
 * falls back to the shared white texel. Building and destruction both make GL calls, so the
 * context must be current for them.
 */
#include "platform/render/TextureCache.h"

#include <cmath>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/storage/SafeFile.h"

namespace gp {

namespace {

// Checker, stripes, grid and dots repeat every 16 texels and 64 is a multiple of that, so they
// tile without a seam under GL_REPEAT.
constexpr int kSize = 64;

// 0..255 grey level of a built-in pattern at texel (x, y); -1 when unknown.
int Pattern(const std::string& name, int x, int y) {
    if (name == "checker") return ((x / 8 + y / 8) % 2) ? 255 : 170;
    if (name == "stripes") return ((x / 8) % 2) ? 255 : 185;
    if (name == "grid") return (x % 16 == 0 || y % 16 == 0) ? 150 : 255;
    if (name == "dots") {
        // The disc of radius 4 is centred between texels 7 and 8 of its cell: with dy = 0.5, x = 4
        // gives 12.5 and is dark, x = 3 gives 20.5 and is light.
        float dx = static_cast<float>(x % 16) - 7.5f, dy = static_cast<float>(y % 16) - 7.5f;
        return dx * dx + dy * dy < 16.0f ? 170 : 255;
    }
    if (name == "noise") {
        // Unsigned products wrap by definition, so a texel gets the same grey on every run.
        unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return 200 + static_cast<int>((h >> 24) % 56);
    }
    return -1;
}

}  // namespace

TextureCache::~TextureCache() {
    // Names that failed to load share the white handle, so it is skipped here and deleted once
    // below.
    for (auto& [name, tex] : _byName)
        if (tex != _white) glDeleteTextures(1, &tex);
    if (_white) glDeleteTextures(1, &_white);
}

GLuint TextureCache::Make(int w, int h, const unsigned char* rgba) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return tex;
}

GLuint TextureCache::White() {
    if (!_white) {
        const unsigned char px[4] = {255, 255, 255, 255};
        _white = Make(1, 1, px);
    }
    return _white;
}

GLuint TextureCache::Get(const std::string& name) {
    if (name.empty()) return White();
    if (auto it = _byName.find(name); it != _byName.end()) return it->second;
    GLuint tex = 0;
    // Texel (0, 0) only tests the name: a known pattern gives 150 or more there.
    if (Pattern(name, 0, 0) >= 0) {
        std::vector<unsigned char> px(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                unsigned char g = static_cast<unsigned char>(Pattern(name, x, y));
                unsigned char* p = &px[(y * kSize + x) * 4];
                p[0] = p[1] = p[2] = g;
                p[3] = 255;
            }
        tex = Make(kSize, kSize, px.data());
    } else {
        std::string path = std::string(GULPORA_ASSET_DIR) + "/textures/" + name + ".png";
        int w = 0, h = 0, n = 0;
        std::string bytes, why;
        unsigned char* data = nullptr;
        if (safefile::ReadRegular(path, Assets::kMaxFileBytes, bytes, why) == safefile::ReadStatus::Ok)
            data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                         static_cast<int>(bytes.size()), &w, &h, &n, 4);
        if (data) {
            tex = Make(w, h, data);
            stbi_image_free(data);
        } else {
            Log::Warning("Texture '" + name + "' (" + path + ") cannot be read; drawing it white");
            tex = White();
        }
    }
    // A failed name is stored too, so its file is not tried again.
    _byName[name] = tex;
    return tex;
}

}  // namespace gp
