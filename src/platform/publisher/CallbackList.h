#pragma once
// A list of callbacks raised by the publisher's services (availability changes,
// readiness, analytics events). Safe against handlers that add or remove
// handlers, or raise the list again, while it is being raised.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gp {

template <typename... Args>
class CallbackList {
public:
    using Callback = std::function<void(Args...)>;

    // Returns an id for Remove(); ids are never reused within one list.
    int Add(Callback callback) {
        if (!callback) return 0;
        int id = ++_lastId;
        _entries.push_back({id, std::make_shared<Callback>(std::move(callback))});
        return id;
    }

    void Remove(int id) {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(),
                                      [id](const Entry& e) { return e.id == id; }),
                       _entries.end());
    }

    void Clear() { _entries.clear(); }
    size_t Count() const { return _entries.size(); }

    // Handlers added during the call run from the next call on; handlers
    // removed during the call are skipped if they have not run yet.
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = _entries;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;
            (*e.callback)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Callback> callback;
    };

    bool Contains(int id) const {
        for (const Entry& e : _entries)
            if (e.id == id) return true;
        return false;
    }

    std::vector<Entry> _entries;
    int _lastId = 0;
};

}  // namespace gp
