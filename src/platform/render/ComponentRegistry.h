#pragma once
// The enabled instances of one component class, for the renderer's walks.
// Instances add themselves in OnEnable and leave in OnDisable/destruction.
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace gp {

template <class T>
class ComponentRegistry {
public:
    // Enable order is kept. A removal only clears its slot, so a scene of
    // thousands comes and goes in linear time; the slots are closed up when
    // the list is next read, or once half of it is empty.
    void Add(T* c) {
        if (!_slots.emplace(c, _items.size()).second) return;
        _items.push_back(c);
    }
    void Remove(T* c) {
        auto it = _slots.find(c);
        if (it == _slots.end()) return;
        _items[it->second] = nullptr;
        _slots.erase(it);
        if (++_holes > _items.size() / 2) Compact();
    }
    void Clear() {
        _items.clear();
        _slots.clear();
        _holes = 0;
    }
    const std::vector<T*>& items() const {
        if (_holes) Compact();
        return _items;
    }

private:
    void Compact() const {
        size_t out = 0;
        for (T* c : _items)
            if (c) {
                _slots[c] = out;
                _items[out++] = c;
            }
        _items.resize(out);
        _holes = 0;
    }
    mutable std::vector<T*> _items;
    mutable std::unordered_map<const T*, size_t> _slots;
    mutable size_t _holes = 0;
};

}  // namespace gp
