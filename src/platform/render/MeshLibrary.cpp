/*
 * Turns a name, a JSON model text or a list of parts into a mesh, and stores meshes under stable
 * ids. Names and part hashes both map to indices into one list of entries, and every entry is
 * written by Add, which reuses the index of a known name. Get and ForModel build on the first
 * request and serve the stored entry after that. Model files and part lists end in the same step:
 * each part's primitive is posed, tinted and appended to the result.
 */
#include "platform/render/MeshLibrary.h"

#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/storage/SafeFile.h"

namespace gp {

namespace {

using json = nlohmann::json;

// A missing key keeps the caller's default and counts as success. On failure out may already hold
// some of the numbers, so the caller must drop it.
bool ReadVec3(const json& part, const char* key, glm::vec3& out, std::string& error) {
    auto it = part.find(key);
    if (it == part.end()) return true;
    if (!it->is_array() || it->size() != 3) {
        error = std::string("'") + key + "' must be an array of 3 numbers";
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!(*it)[i].is_number()) {
            error = std::string("'") + key + "' must be an array of 3 numbers";
            return false;
        }
        out[i] = (*it)[i].get<float>();
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const json& part, glm::vec4& out, std::string& error) {
    auto it = part.find("color");
    if (it == part.end()) return true;
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        if (s.size() == 7 && s[0] == '#') {
            bool good = true;
            for (int i = 0; i < 3; ++i) {
                int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
                // "#FF8000" gives 255, 8 * 16 + 0 = 128 and 0, so about (1, 0.5, 0). A bad digit
                // only clears the flag, and the error at the end is reported.
                good = good && hi >= 0 && lo >= 0;
                out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            out.a = 1.0f;
            if (good) return true;
        }
    } else if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        bool good = true;
        for (size_t i = 0; i < it->size(); ++i) {
            good = good && (*it)[i].is_number();
            if (good) out[static_cast<int>(i)] = (*it)[i].get<float>();
        }
        if (it->size() == 3) out.a = 1.0f;
        if (good) return true;
    }
    error = "'color' must be [r, g, b], [r, g, b, a] or \"#RRGGBB\"";
    return false;
}

Primitive ToPrimitive(PrimitiveShape shape) {
    switch (shape) {
    case PrimitiveShape::Box: return Primitive::Box;
    case PrimitiveShape::Sphere: return Primitive::Sphere;
    case PrimitiveShape::Cylinder: return Primitive::Cylinder;
    case PrimitiveShape::Cone: return Primitive::Cone;
    case PrimitiveShape::Capsule: return Primitive::Capsule;
    }
    return Primitive::Box;
}

// The unit capsule is half as wide as it is tall; every other primitive
// fills the unit cube, so its scale is its extent.
glm::vec3 ScaleForExtent(Primitive p, glm::vec3 size) {
    // A capsule meant to be 1 wide and 2 tall gets the scale (2, 2, 2): its width of 0.5 becomes 1
    // and its height of 1 becomes 2.
    return p == Primitive::Capsule ? glm::vec3(size.x * 2.0f, size.y, size.z * 2.0f) : size;
}

// Read from the right: scale along the part's own axes, then turn, then move, so the position is
// neither scaled nor turned.
glm::mat4 Pose(glm::vec3 position, glm::vec3 rotation, glm::vec3 scale) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(Transform::Euler(rotation)) *
           glm::scale(glm::mat4(1.0f), scale);
}

// Must cover every value BuildParts reads, or looks that differ only in the one left out would
// share a mesh. Floats are mixed by their bits and in sequence, so the same parts listed in
// another order are baked again under their own key.
uint64_t HashParts(const std::vector<PrimitivePart>& parts) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over every value
    auto mix = [&h](float v) {
        uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, sizeof v);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xFFu;
            h *= 1099511628211ull;
        }
    };
    for (const PrimitivePart& p : parts) {
        mix(static_cast<float>(p.shape));
        for (int i = 0; i < 3; ++i) {
            mix(p.size[i]);
            mix(p.offset[i]);
            mix(p.rotation[i]);
        }
        for (int i = 0; i < 4; ++i) mix(p.color[i]);
    }
    return h;
}

MeshData FallbackBox() {
    MeshData box;
    // The builder's vertices are white, so the tint comes out unchanged.
    box.Append(MeshBuilder::Box(), glm::mat4(1.0f), {1.0f, 0.0f, 1.0f, 1.0f});
    return box;
}

}  // namespace

MeshLibrary& MeshLibrary::Instance() {
    static MeshLibrary library;
    return library;
}

MeshLibrary::MeshLibrary() : _modelDir(std::string(GULPORA_ASSET_DIR) + "/models") {}

// The maps hold indices into the entries, so all three go together. Ids start again from 0 but the
// version counter runs on, so a new mesh under an old id still differs in version. References and
// pointers handed out earlier end here.
void MeshLibrary::Clear() {
    _entries.clear();
    _byName.clear();
    _byParts.clear();
}

ModelParseResult MeshLibrary::ParseModel(const std::string& jsonText) {
    ModelParseResult result;
    json doc = json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        result.error = "not valid JSON";
        return result;
    }
    if (!doc.is_object() || !doc.contains("parts") || !doc["parts"].is_array() || doc["parts"].empty()) {
        result.error = "expected an object with a non-empty 'parts' array";
        return result;
    }
    int index = 0;
    for (const json& part : doc["parts"]) {
        std::string where = "part " + std::to_string(index++) + ": ";
        // Two spellings: the engine's (primitive, position, scale) and the
        // templates' (shape, offset, size as full extent).
        const bool templateSpelling = part.is_object() && part.contains("shape");
        const char* kind = templateSpelling ? "shape" : "primitive";
        if (!part.is_object() || !part.contains(kind) || !part[kind].is_string()) {
            result.error = where + "needs a 'primitive' (or 'shape') name";
            return result;
        }
        Primitive prim;
        if (!MeshBuilder::PrimitiveFromName(part[kind].get<std::string>(), prim)) {
            result.error = where + "unknown primitive '" + part[kind].get<std::string>() + "'";
            return result;
        }
        glm::vec3 pos(0.0f), rot(0.0f), scale(1.0f);
        glm::vec4 color(1.0f);
        std::string error;
        // The chain stops at the first reader that fails, so the message is that reader's; the
        // prefix gives the part's number, counted from 0.
        if (!ReadVec3(part, templateSpelling ? "offset" : "position", pos, error) ||
            !ReadVec3(part, "rotation", rot, error) || !ReadVec3(part, templateSpelling ? "size" : "scale", scale, error) ||
            !ReadColor(part, color, error)) {
            result.error = where + error;
            return result;
        }
        if (templateSpelling) scale = ScaleForExtent(prim, scale);
        result.mesh.Append(MeshBuilder::Build(prim), Pose(pos, rot, scale), color);
    }
    return result;
}

MeshData MeshLibrary::BuildParts(const std::vector<PrimitivePart>& parts) {
    MeshData out;
    for (const PrimitivePart& p : parts) {
        Primitive prim = ToPrimitive(p.shape);
        out.Append(MeshBuilder::Build(prim), Pose(p.offset, p.rotation, ScaleForExtent(prim, p.size)), p.color);
    }
    return out;
}

// A model name wins over parts. Baked parts are found by their hash, and are stored as well under
// a name made from it: 7 + 16 characters and the final zero, within the 40.
const MeshEntry* MeshLibrary::ForModel(const ModelRenderer& look) {
    if (!look.model.empty()) return &Get(look.model);
    if (look.parts.empty()) return nullptr;
    uint64_t key = HashParts(look.parts);
    if (auto it = _byParts.find(key); it != _byParts.end()) return &_entries[it->second];
    char name[40];
    std::snprintf(name, sizeof name, "__parts%016llx", static_cast<unsigned long long>(key));
    const MeshEntry& e = Add(name, BuildParts(look.parts), false);
    _byParts.emplace(key, e.id);
    return &e;
}

const MeshEntry& MeshLibrary::Add(const std::string& name, MeshData data, bool fallback) {
    auto it = _byName.find(name);
    uint32_t id;
    if (it != _byName.end()) {
        // A known name keeps its id, so whoever holds that id gets the new contents; the version
        // tells them apart.
        id = it->second;
    } else {
        id = static_cast<uint32_t>(_entries.size());
        _entries.emplace_back();
        _byName.emplace(name, id);
    }
    MeshEntry& e = _entries[id];
    e.id = id;
    e.name = name;
    // Must come before the move on the next line, which takes the vertices away.
    e.bounds = data.ComputeBounds();
    e.data = std::move(data);
    e.fallback = fallback;
    e.version = _nextVersion++;
    return e;
}

const MeshEntry& MeshLibrary::Register(const std::string& name, MeshData data) { return Add(name, std::move(data), false); }

const MeshEntry* MeshLibrary::Find(const std::string& name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : &_entries[it->second];
}

const MeshEntry& MeshLibrary::Get(const std::string& name) {
    // Stored names come first, so a mesh registered as "Box" takes the place of the primitive.
    // Entries are kept under the name as spelled: "Box" and "cube" become two entries of the same
    // shape.
    if (auto it = _byName.find(name); it != _byName.end()) return _entries[it->second];
    Primitive prim;
    if (MeshBuilder::PrimitiveFromName(name, prim)) return Add(name, MeshBuilder::Build(prim), false);

    std::string path = _modelDir + "/" + name + ".json";
    std::string problem, text;
    switch (safefile::ReadRegular(path, Assets::kMaxFileBytes, text, problem)) {
        case safefile::ReadStatus::Ok: {
            ModelParseResult parsed = ParseModel(text);
            if (parsed.ok()) return Add(name, std::move(parsed.mesh), false);
            problem = parsed.error;
            break;
        }
        case safefile::ReadStatus::Missing:
            problem = "not found";
            break;
        default:
            break;  // problem says why
    }
    // Cached under the name, so the message is written once.
    Log::Warning("Model '" + safefile::LogSafe(name) + "' (" + path + "): " + problem +
                 "; drawing a magenta box instead");
    // A later Register of the same name replaces the box, clears the fallback flag and keeps the
    // id.
    return Add(name, FallbackBox(), true);
}

}  // namespace gp
