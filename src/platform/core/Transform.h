#pragma once
// Position, rotation and scale of a game object relative to its parent.
// Y is up, +Z is forward; Euler angles are degrees, applied Z, then X, then Y.
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace gp {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _gameObject(owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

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

private:
    friend class GameObject;
    friend class Engine;
    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    void DetachFromParent();
    uint64_t _shapeVersion = 0;
};

// The local values of a transform and all its parents as last seen, compared
// bit for bit: while they hold, anything computed from the world pose holds
// too. -0 is not 0 and a NaN equals its own copy, so a remembered result is
// used only when recomputing would give the very same bits.
class TransformChainStamp {
public:
    bool Holds(const Transform& t) const;
    void Take(const Transform& t);

private:
    struct Link {
        const Transform* transform;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    std::vector<Link> _chain;  // the transform first, then its parents up to the root
};

// Inline: it runs for every body, trigger and bot target each frame.
inline bool TransformChainStamp::Holds(const Transform& t) const {
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    const Link* l = _chain.data();
    const Link* end = l + _chain.size();
    // Only pointers reached through the live chain are read; stored ones are just compared.
    for (const Transform* cur = &t; cur; cur = cur->parent(), ++l) {
        if (l == end || l->transform != cur || !same(l->position, cur->localPosition) ||
            !same(l->rotation, cur->localRotation) || !same(l->scale, cur->localScale))
            return false;
    }
    return l == end;
}

}  // namespace gp
