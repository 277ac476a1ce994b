#pragma once
// Meshes by name: primitives, meshes the game registers, and composite models
// read from <model dir>/<name>.json:
//     {"parts": [{"primitive": "Cylinder", "position": [0, 1, 0],
//                 "rotation": [0, 45, 0], "scale": [0.5, 2, 0.5],
//                 "color": [0.9, 0.8, 0.2, 1]}, …]}
// position, rotation (Euler degrees, as Transform), scale and color (RGB or
// RGBA, 0..1, or "#RRGGBB") are optional. A model that is missing or
// malformed is logged once and drawn as a magenta box.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"

namespace gp {

struct MeshEntry {
    uint32_t id = 0;  // stable for the library's life; batches key on it
    std::string name;
    MeshData data;
    Bounds bounds;
    bool fallback = false;  // the stand-in for a model that could not be read
    uint64_t version = 0;   // changes whenever the data does: GPU copies compare it
};

struct ModelParseResult {
    MeshData mesh;
    std::string error;  // empty when fine
    bool ok() const { return error.empty(); }
};

class MeshLibrary {
public:
    // Shared by the renderer and tools; cleared when a game shuts down.
    static MeshLibrary& Instance();

    static ModelParseResult ParseModel(const std::string& jsonText);

    // Never fails: unknown names get the fallback box.
    const MeshEntry& Get(const std::string& name);
    const MeshEntry& Get(uint32_t id) const { return _entries[id]; }
    // Null when nothing of that name is loaded yet; reads no file.
    const MeshEntry* Find(const std::string& name) const;
    // Replaces any mesh of that name; meshes the GPU holds are re-uploaded.
    const MeshEntry& Register(const std::string& name, MeshData data);
    void SetModelDirectory(const std::string& dir) { _modelDir = dir; }
    const std::string& modelDirectory() const { return _modelDir; }
    size_t size() const { return _entries.size(); }
    // Forgets everything but the primitives' names (tests).
    void Clear();

private:
    MeshLibrary();
    const MeshEntry& Add(const std::string& name, MeshData data, bool fallback);
    std::string _modelDir;
    std::deque<MeshEntry> _entries;  // deque: entries never move, references stay valid
    std::unordered_map<std::string, uint32_t> _byName;
    uint64_t _nextVersion = 1;
};

}  // namespace gp
