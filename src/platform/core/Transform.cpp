/*
 * Stores each object's local pose and derives world values by walking up the parents. Each change
 * of a local value or parent takes a fresh number from one shared counter, and chainVersion()
 * reports the newest number along the parent chain. Transforms with children cache their world
 * matrices under that number, so a write higher up invalidates them without visiting the
 * descendants. Changes to the tree also call ShapeChanged, which bumps a separate counter on the
 * node and its ancestors.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace gp {

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return _children[static_cast<size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& s = _parent->_children;
    // This transform is taken out first, so the index counts positions among the others. In [A, B,
    // C], moving A to 2 gives [B, C, A].
    s.erase(std::find(s.begin(), s.end(), this));
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    _parent->ShapeChanged();
}

// The oversized index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Sibling names may repeat, so a failed search below one match goes on to the next: for "a/b" with
// two children named "a", the second is tried when the first has no "b".
Transform* Transform::Find(const std::string& path) const {
    size_t slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : _children) {
        if (c->_gameObject->name != head) continue;
        if (slash == std::string::npos) return c;
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

// A transform counts as its own child here; SetParent relies on that to refuse parenting a
// transform to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& s = _parent->_children;
    // From the back: a subtree is torn down last child first, so this is O(1) there.
    auto it = std::find(s.rbegin(), s.rend(), this);
    // A reverse iterator's base() points one past its element, so stepping on once first yields
    // the forward iterator of the element itself.
    if (it != s.rend()) s.erase(std::next(it).base());
    _parent->ShapeChanged();
    _parent = nullptr;
    _written = ++s_writes;  // a new chain
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    glm::vec3 wp{0.0f}, ws{1.0f};
    glm::quat wr{1.0f, 0.0f, 0.0f, 0.0f};
    // The world pose has to be read before detaching, while the old parent chain is still in
    // place.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    DetachFromParent();
    _parent = newParent;
    // DetachFromParent takes no new number when there was no parent, so linking a root needs its
    // own for cached matrices to expire.
    _written = ++s_writes;
    if (newParent) {
        if (newParent->_children.empty()) newParent->_children.reserve(4);
        newParent->_children.push_back(this);
        newParent->ShapeChanged();
    }
    _gameObject->OnParentChanged();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // Divides the parent's scale out per axis: world scale 2 under a parent of 4 becomes local
        // 0.5. An axis where the parent's scale is 0 cannot be divided and takes the world value
        // as it is.
        glm::vec3 ps = _parent ? _parent->lossyScale() : glm::vec3(1.0f);
        SetLocalScale(
            glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    _gameObject->PropagateActive();
}

// Only parents keep them: a leaf's matrices are asked for far less often.
Transform::Matrices& Transform::MatricesMemo() const {
    if (!_matrices) _matrices = std::make_unique<Matrices>();
    return *_matrices;
}

// Version 0 stands for "not cached": write numbers start at 1, so neither a leaf nor a fresh memo
// can be mistaken for a valid entry. A leaf is rebuilt on each call, but its parent's matrix
// usually comes from the memo.
glm::mat4 Transform::localToWorldMatrix() const {
    uint64_t version = 0;
    if (!_children.empty()) {
        MatricesMemo();
        version = chainVersion();
        if (_matrices->toWorldFor == version) return _matrices->toWorld;
    }
    glm::mat4 m = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                  glm::scale(glm::mat4(1.0f), _localScale);
    if (_parent) m = _parent->localToWorldMatrix() * m;
    if (version) {
        _matrices->toWorld = m;
        _matrices->toWorldFor = version;
    }
    return m;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    if (_children.empty()) return glm::inverse(localToWorldMatrix());
    MatricesMemo();
    const uint64_t version = chainVersion();
    if (_matrices->toLocalFor != version) {
        _matrices->toLocal = glm::inverse(localToWorldMatrix());
        _matrices->toLocalFor = version;
    }
    return _matrices->toLocal;
}

// Needs only the parent's matrix, since a transform's own rotation and scale do not move its
// origin.
glm::vec3 Transform::position() const {
    return _parent ? glm::vec3(_parent->localToWorldMatrix() * glm::vec4(_localPosition, 1.0f)) : _localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(_parent ? glm::vec3(_parent->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world);
}

glm::quat Transform::rotation() const {
    return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(_parent ? glm::normalize(glm::inverse(_parent->rotation()) * world) : world);
}

// A plain per-axis product; rotations between the levels are not taken into account.
glm::vec3 Transform::lossyScale() const {
    return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

glm::quat Transform::Euler(const glm::vec3& d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    // Rounding can push the value slightly past 1, where asin returns NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    // Near x = ±90 degrees, Y and Z turn about the same axis and cannot be told apart, so Z is set
    // to 0 and Y takes the combined turn. Euler angles (90, 50, 20) come back as about (90, 30,
    // 0).
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // Negative angles are moved up a full turn, so -90 is reported as 270.
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}

glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(Euler(d)); }
glm::vec3 Transform::localEulerAngles() const {
    return ToEuler(_localRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& d) {
    SetLocalRotation(Euler(d));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the local axes; normalizing stops rounding errors from
    // building up over repeated calls.
    SetLocalRotation(glm::normalize(_localRotation * Euler(eulerDegrees)));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 f = target - position();
    // A target at this position gives no direction, and normalizing it would produce NaN, so the
    // rotation is left alone.
    if (glm::dot(f, f) < 1e-12f) return;
    f = glm::normalize(f);
    // An up vector parallel to the view direction makes the cross product vanish. With the default
    // up this happens when looking straight up or down, and +Z is used instead.
    glm::vec3 up = std::fabs(glm::dot(f, glm::normalize(worldUp))) > 0.9999f ? glm::vec3(0, 0, 1) : worldUp;
    glm::vec3 r = glm::normalize(glm::cross(up, f));
    glm::vec3 u = glm::cross(f, r);
    SetRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace gp
