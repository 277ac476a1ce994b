#pragma once
// A list of callbacks ("notifications"). Listeners added or removed while the
// event is being invoked take effect from the next invocation.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace gp {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for Remove(). The caller keeps the listener's captures alive
    // for as long as the event lives; a listener that calls into a scene object
    // is added with that object as its owner instead.
    uint64_t Add(Listener fn) { return Push(std::move(fn), {}, false); }
    // Tied to `owner`: once the owner is freed the listener never runs again and
    // is dropped. A null owner counts as one already gone.
    uint64_t Add(const Object* owner, Listener fn) {
        GP_ASSERT(owner, "an owned listener needs its owner");
        return Push(std::move(fn), owner ? owner->LifeToken() : std::weak_ptr<void>(), true);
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
        for (auto& l : _listeners) n += l.Live() ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        ++_depth;
        size_t n = _listeners.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = _listeners[i];
            if (e.fn && !e.Live()) {
                e.fn = nullptr;  // its owner is gone
                _dirty = true;
            }
            // Copy: the listener may remove itself while running.
            Listener fn = e.fn;
            if (fn) fn(args...);
        }
        if (--_depth == 0 && _dirty) Compact();
    }
    void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
        std::weak_ptr<void> owner;
        bool owned = false;
        bool Live() const { return fn && !(owned && owner.expired()); }
    };
    uint64_t Push(Listener fn, std::weak_ptr<void> owner, bool owned) {
        // Drop the captures of listeners whose owners went since the last call.
        if (_depth == 0) Compact();
        uint64_t id = ++_nextId;
        _listeners.push_back({id, std::move(fn), std::move(owner), owned});
        return id;
    }
    void Compact() {
        _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [](const Entry& l) { return !l.Live(); }),
                         _listeners.end());
        _dirty = false;
    }
    std::vector<Entry> _listeners;
    uint64_t _nextId = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace gp
