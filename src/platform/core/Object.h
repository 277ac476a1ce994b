#pragma once
// Base of everything that lives in a scene, and the weak handle that reads as
// null once its object has been destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Assert.h"

namespace gp {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    uint64_t GetInstanceID() const { return _id; }
    // Expires when the object is freed; tweens and handles link to it. Made
    // on first call: most of a level's objects are never linked to.
    std::weak_ptr<void> LifeToken() const {
        if (!_life) _life = std::make_shared<char>(0);
        return _life;
    }

private:
    uint64_t _id;
    mutable std::shared_ptr<char> _life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _ptr(p) {
        if (p) _life = p->LifeToken();
    }
    // Up-casts only; a down-cast is RefCast, which checks the object's type.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return (_ptr && !_life.expired()) ? _ptr : nullptr; }
    T* operator->() const {
        T* p = get();
        GP_ASSERT(p, "dereferencing a Ref whose object is gone");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        _ptr = nullptr;
        _life.reset();
    }

private:
    T* _ptr = nullptr;
    std::weak_ptr<void> _life;
};

// The object as a T, or null when it is gone or is not a T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace gp
