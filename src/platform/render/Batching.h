#pragma once
// Groups what is to be drawn into instanced batches: one draw call for every
// run of objects sharing a mesh and a material (colour aside: it goes with
// each instance). Batches come out in render-queue order; transparent ones
// back to front, their instances too.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Material.h"

namespace gp {

struct BatchKey {
    int queue = 2000;
    bool transparent = false;
    bool cutByHoles = false;
    bool unlit = false;
    uint32_t mesh = 0;
    std::string texture;

    static BatchKey Of(uint32_t mesh, const Material& m);
    bool operator==(const BatchKey& o) const;
    bool operator<(const BatchKey& o) const;
};

// Uploaded as is: one per instance.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

struct Batch {
    BatchKey key;
    std::vector<InstanceData> instances;
    float farthest = 0.0f;  // largest view depth of its instances
};

class BatchList {
public:
    void Clear();
    // viewDepth: distance along the camera's forward axis, for transparency.
    void Add(uint32_t mesh, const Material& material, const glm::mat4& model, float viewDepth);
    void Add(uint32_t mesh, const Material& material, const glm::mat4& model, const glm::vec4& color, float viewDepth);
    // Sorts and groups what was added since Clear.
    const std::vector<Batch>& Build();
    const std::vector<Batch>& batches() const { return _batches; }
    size_t instanceCount() const { return _items.size(); }

private:
    struct Item {
        BatchKey key;
        InstanceData data;
        float depth;
    };
    std::vector<Item> _items;
    std::vector<uint32_t> _order;
    std::vector<Batch> _batches;
};

}  // namespace gp
