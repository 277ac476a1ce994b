#pragma once
// Position, rotation and scale of a game object relative to its parent.
// Y is up, +Z is forward; Euler angles are degrees, applied Z, then X, then Y.
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace gp {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner), _written(++s_writes) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const glm::vec3& localPosition() const { return _localPosition; }
    const glm::quat& localRotation() const { return _localRotation; }
    const glm::vec3& localScale() const { return _localScale; }
    // Writing the very same bits again is no change.
    void SetLocalPosition(const glm::vec3& p) { Write(_localPosition, p); }
    void SetLocalRotation(const glm::quat& q) { Write(_localRotation, q); }
    void SetLocalScale(const glm::vec3& s) { Write(_localScale, s); }

    GameObject* gameObject() const { return _gameObject; }
    Transform* parent() const { return _parent; }
    // worldPositionStays keeps the world pose; otherwise the local values stay.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Direct child by name, or a "a/b/c" path below this one.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* ancestor) const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
    void Translate(const glm::vec3& world) { SetPosition(position() + world); }
    void Rotate(const glm::vec3& eulerDegrees);  // in local space
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    static glm::quat Euler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

    // Moves on whenever the tree below this one (itself included) changes
    // shape, a parent or a sibling order, or a component in it is added or
    // destroyed: what was found by walking the tree holds while this stays.
    uint64_t shapeVersion() const { return _shapeVersion; }
    void ShapeChanged() {
        for (Transform* t = this; t; t = t->_parent) ++t->_shapeVersion;
    }

    // The latest write on this transform or a parent (a local value with
    // other bits, or a new parent): write numbers are never reused, so while
    // this stays the world pose is the very same as when it was read.
    // Kept until the next write anywhere: between writes, the thousands of
    // asks of a sync or a scan walk each shared parent once.
    uint64_t chainVersion() const {
        if (_chainAt == s_writes) return _chain;
        uint64_t latest = _written;
        if (_parent) {
            uint64_t up = _parent->chainVersion();
            latest = latest > up ? latest : up;
        }
        _chain = latest;
        _chainAt = s_writes;
        return latest;
    }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    void DetachFromParent();
    uint64_t _shapeVersion = 0;

    template <class T>
    void Write(T& field, const T& value) {
        if (std::memcmp(&field, &value, sizeof(T)) == 0) return;
        field = value;
        _written = ++s_writes;
    }
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    uint64_t _written;  // the write number of the last change here
    mutable uint64_t _chain = 0, _chainAt = 0;  // chainVersion() as of write number _chainAt
    // A parent's world matrices, asked again by each child and each frame,
    // kept with the chain number they were made for.
    struct Matrices {
        uint64_t toWorldFor = 0, toLocalFor = 0;
        glm::mat4 toWorld{1.0f}, toLocal{1.0f};
    };
    mutable std::unique_ptr<Matrices> _matrices;
    Matrices& MatricesMemo() const;
    static inline uint64_t s_writes = 0;
};

// A transform's world pose as last seen: while it holds, anything computed
// from that pose holds too, and the result is exactly what recomputing gives.
class TransformChainStamp {
public:
    bool Holds(const Transform& t) const { return _transform == &t && _version == t.chainVersion(); }
    void Take(const Transform& t) {
        _transform = &t;
        _version = t.chainVersion();
    }

private:
    const Transform* _transform = nullptr;  // compared, never followed
    uint64_t _version = 0;
};

}  // namespace gp
