#pragma once
// The enabled instances of one component class, for the renderer's walks.
// Instances add themselves in OnEnable and leave in OnDisable/destruction.
#include <algorithm>
#include <vector>

namespace gp {

template <class T>
class ComponentRegistry {
public:
    void Add(T* c) {
        if (std::find(_items.begin(), _items.end(), c) == _items.end()) _items.push_back(c);
    }
    void Remove(T* c) { _items.erase(std::remove(_items.begin(), _items.end(), c), _items.end()); }
    void Clear() { _items.clear(); }
    const std::vector<T*>& items() const { return _items; }

private:
    std::vector<T*> _items;
};

}  // namespace gp
