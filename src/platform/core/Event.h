#pragma once
// A list of callbacks ("notifications"). Listeners added or removed while the
// event is being invoked take effect from the next invocation.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gp {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for Remove().
    uint64_t Add(Listener fn) {
        uint64_t id = ++_nextId;
        _listeners.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(uint64_t id) {
        for (auto& l : _listeners)
            if (l.id == id) l.fn = nullptr;
        _dirty = true;
    }
    void Clear() {
        for (auto& l : _listeners) l.fn = nullptr;
        _dirty = true;
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& l : _listeners) n += l.fn ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        ++_depth;
        size_t n = _listeners.size();
        for (size_t i = 0; i < n; ++i) {
            // Copy: the listener may remove itself while running.
            Listener fn = _listeners[i].fn;
            if (fn) fn(args...);
        }
        if (--_depth == 0 && _dirty) Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    void Compact() {
        std::vector<Entry> kept;
        for (auto& l : _listeners)
            if (l.fn) kept.push_back(std::move(l));
        _listeners.swap(kept);
        _dirty = false;
    }
    std::vector<Entry> _listeners;
    uint64_t _nextId = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace gp
