#pragma once
// GL textures by name, made on first use. Built-in procedural names:
// "checker", "stripes", "grid", "dots", "noise"; any other name is read from
// <asset dir>/textures/<name>.png. A texture that cannot be read is logged
// once and drawn plain white.
#include <string>
#include <unordered_map>

#include "platform/render/GlApi.h"

namespace gp {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    GLuint Get(const std::string& name);
    GLuint White();

private:
    GLuint Make(int w, int h, const unsigned char* rgba);
    std::unordered_map<std::string, GLuint> _byName;
    GLuint _white = 0;
};

}  // namespace gp
