/*
 * Collects draw items and groups them into instanced batches. Add stores each item with its key,
 * colour and depth; Build sorts the items by key, cuts the sorted run into batches wherever the
 * key changes, then orders the batches themselves. Clear starts a new collection, while Build may
 * be repeated on the same items.
 */
#include "platform/render/Batching.h"

#include <algorithm>
#include <tuple>

namespace gp {

BatchKey BatchKey::Of(uint32_t mesh, const Material& m) {
    // Colour is left out on purpose: it travels with each instance, so a red and a blue copy of
    // one mesh can share a batch.
    BatchKey k;
    k.queue = m.EffectiveQueue();
    k.transparent = m.transparent;
    k.cutByHoles = m.cutByHoles;
    k.unlit = m.unlit;
    k.mesh = mesh;
    k.texture = m.texture;
    return k;
}

bool BatchKey::operator==(const BatchKey& o) const {
    return queue == o.queue && transparent == o.transparent && cutByHoles == o.cutByHoles && unlit == o.unlit &&
           mesh == o.mesh && texture == o.texture;
}

bool BatchKey::operator<(const BatchKey& o) const {
    // Ground first within a queue: it must be in place before the stencil is reused.
    return std::tie(queue, transparent, o.cutByHoles, unlit, mesh, texture) <
           std::tie(o.queue, o.transparent, cutByHoles, o.unlit, o.mesh, o.texture);
}

void BatchList::Clear() {
    _items.clear();
    _batches.clear();
}

void BatchList::Add(uint32_t mesh, const Material& material, const glm::mat4& model, float viewDepth) {
    Add(mesh, material, model, material.color, viewDepth);
}

void BatchList::Add(uint32_t mesh, const Material& material, const glm::mat4& model, const glm::vec4& color,
                    float viewDepth) {
    _items.push_back({BatchKey::Of(mesh, material), {model, color}, viewDepth});
}

const std::vector<Batch>& BatchList::Build() {
    _batches.clear();
    _order.resize(_items.size());
    for (uint32_t i = 0; i < _order.size(); ++i) _order[i] = i;
    // Sorts indices, so the items with their matrices and strings stay in place. Being stable, it
    // keeps opaque items with equal keys in the order they were added.
    std::stable_sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) {
        const Item &x = _items[a], &y = _items[b];
        if (!(x.key == y.key)) return x.key < y.key;
        return x.key.transparent && x.depth > y.depth;  // far first when blending
    });
    for (uint32_t i : _order) {
        const Item& it = _items[i];
        // farthest starts from a real depth and not from 0, so it is right even when all depths
        // are negative.
        if (_batches.empty() || !(_batches.back().key == it.key)) _batches.push_back({it.key, {}, it.depth});
        Batch& b = _batches.back();
        b.instances.push_back(it.data);
        b.farthest = std::max(b.farthest, it.depth);
    }
    // Transparent batches of one queue: the one reaching farthest goes first.
    std::stable_sort(_batches.begin(), _batches.end(), [](const Batch& a, const Batch& b) {
        if (a.key.queue != b.key.queue) return a.key.queue < b.key.queue;
        if (a.key.transparent != b.key.transparent) return !a.key.transparent;
        return a.key.transparent && a.farthest > b.farthest;
    });
    return _batches;
}

}  // namespace gp
