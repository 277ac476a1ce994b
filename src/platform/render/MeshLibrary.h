#pragma once
// Meshes by name: primitives, meshes the game registers, and composite models
// read from <model dir>/<name>.json:
//     {"parts": [{"primitive": "Cylinder", "position": [0, 1, 0],
//                 "rotation": [0, 45, 0], "scale": [0.5, 2, 0.5],
//                 "color": [0.9, 0.8, 0.2, 1]}, …]}
// position, rotation (Euler degrees, as Transform), scale and color (RGB or
// RGBA, 0..1, or "#RRGGBB") are optional. The templates' spelling is read
// too: {"shape": "cylinder", "offset": […], "size": […]} with size the
// part's full extent. A model that is missing or malformed is logged once
// and drawn as a magenta box.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/ModelRenderer.h"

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
    // Parts baked into one mesh, each posed and tinted; size is full extent.
    static MeshData BuildParts(const std::vector<PrimitivePart>& parts);

    // Never fails: unknown names get the fallback box.
    const MeshEntry& Get(const std::string& name);
    const MeshEntry& Get(uint32_t id) const { return _entries[id]; }
    // The mesh of a look: its model file, or its parts baked once and shared
    // by every renderer with the same parts. Null when it has neither.
    const MeshEntry* ForModel(const ModelRenderer& look);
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
    std::unordered_map<uint64_t, uint32_t> _byParts;  // by a hash of the parts' values
    uint64_t _nextVersion = 1;
};

}  // namespace gp
