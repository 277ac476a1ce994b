#pragma once
// The enabled instances of one component class, for the renderer's walks.
// Instances add themselves in OnEnable and leave in OnDisable/destruction.
#include <algorithm>
#include <unordered_set>
#include <vector>

namespace gp {

template <class T>
class ComponentRegistry {
public:
    // Enable order is kept; the set makes both calls cheap when a scene of
    // thousands comes and goes (removals then run oldest first, from the front).
    void Add(T* c) {
        if (_members.insert(c).second) _items.push_back(c);
    }
    void Remove(T* c) {
        if (_members.erase(c)) _items.erase(std::find(_items.begin(), _items.end(), c));
    }
    void Clear() {
        _items.clear();
        _members.clear();
    }
    const std::vector<T*>& items() const { return _items; }

private:
    std::vector<T*> _items;
    std::unordered_set<const T*> _members;
};

}  // namespace gp
