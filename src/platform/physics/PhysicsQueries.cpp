// Rays and overlaps, and the static Physics entry points.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gp {

namespace {

constexpr float kFarthestRay = 1e5f;  // metres; "infinite" rays stop here

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Objects without a record give null, which both callbacks treat as "skip".
const PhysicsObjectRec* RecOf(const btCollisionObject* o) {
    return o ? static_cast<const PhysicsObjectRec*>(o->getUserPointer()) : nullptr;
}

// isGhost decides which cast is valid. A ghost has a single collider and ignores the index; a body
// uses it to find the compound child that was hit.
Collider* ColliderOf(const PhysicsObjectRec* rec, int childIndex) {
    if (!rec) return nullptr;
    if (rec->isGhost) return static_cast<const GhostRec*>(rec)->collider;
    return static_cast<const BodyRec*>(rec)->ColliderAt(childIndex);
}

// Bit n stands for layer n: mask 8 shifted right by layer 3 leaves 1, a match. The unsigned cast
// keeps the shift well defined for masks with the top bit set. The layer is read live from the
// object, not from the record's last sync.
bool InMask(const Collider* c, int mask) { return (static_cast<uint32_t>(mask) >> (c->gameObject()->layer & 31)) & 1u; }

// Serves both ray modes: with a list set each accepted hit is appended, otherwise the nearest one
// ends up in best.
struct RayCallback : btCollisionWorld::RayResultCallback {
    int mask = 0;
    bool hitTriggers = true;
    btVector3 from, to;
    std::vector<RaycastHit>* all = nullptr;
    RaycastHit best;

    // Replaces Bullet's group and mask test. Layers are not judged here, because they belong to a
    // single collider and the child is known only once the hit is reported.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsObjectRec* rec = RecOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!rec) return false;
        if (rec->isGhost) return hitTriggers;
        return !static_cast<const BodyRec*>(rec)->colliders.empty();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child's index in the triangle index field; -1
        // means no child was named.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderOf(RecOf(r.m_collisionObject), child);
        // Returning the unchanged fraction leaves the ray at its present length, so a filtered
        // collider does not hide one behind it.
        if (!c || !InMask(c, mask)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.collider = c;
        hit.rigidbody = c->attachedRigidbody();
        // The fraction runs from 0 at the start to 1 at the end: 0.25 on a 10 metre ray is a hit
        // at 2.5 metres.
        hit.point = ToGlm(from.lerp(to, r.m_hitFraction));
        hit.normal = ToGlm(n.normalized());
        hit.distance = float((to - from).length() * r.m_hitFraction);
        if (all) {
            all->push_back(hit);
            m_collisionObject = r.m_collisionObject;
            return m_closestHitFraction;  // keep looking
        }
        best = hit;
        // Shortening the ray makes Bullet drop anything farther, so the last hit accepted is the
        // nearest. The object pointer set next is what hasHit() looks at in Raycast.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

// Gathers the collider behind every contact with the query object. One collider may be added
// several times, once for each contact point; Overlap removes the repeats.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    int mask = 0;
    bool hitTriggers = true;
    std::vector<Collider*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const PhysicsObjectRec* rec = RecOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!rec) return false;
        if (rec->isGhost) return hitTriggers;
        return !static_cast<const BodyRec*>(rec)->colliders.empty();
    }

    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet may put the query on either side of the pair, so both the other object and its
        // child index are chosen by where the query stands.
        bool queryFirst = w0->getCollisionObject() == query;
        const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        Collider* c = ColliderOf(RecOf(other), queryFirst ? index1 : index0);
        if (c && InMask(c, mask)) found.push_back(c);
        return 0;
    }
};

}  // namespace

bool PhysicsWorldImpl::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                               int layerMask, std::vector<RaycastHit>* all, RaycastHit* closest) {
    float len = glm::length(direction);
    // Infinity is accepted as a distance and clamped below. NaN must be caught here, as it would
    // slip past the comparison with zero.
    if (!Finite(origin) || !std::isfinite(len) || len < 1e-12f || std::isnan(maxDistance)) {
        Log::Warning("Raycast ignored: origin or direction is zero or not finite");
        return false;
    }
    if (maxDistance <= 0) return false;
    // Pending rebuilds are done first, so the ray sees colliders changed since the last step.
    FlushPending();
    // Bullet tests a segment between two points, so the end must be finite.
    float dist = std::min(maxDistance, kFarthestRay);
    RayCallback cb;
    cb.mask = layerMask;
    cb.hitTriggers = queriesHitTriggers;
    cb.from = ToBt(origin);
    // Dividing by the length makes dist metres whatever the direction's size: (0,0,5) with dist 2
    // ends 2 metres along Z.
    cb.to = ToBt(origin + direction / len * dist);
    cb.all = all;
    world->rayTest(cb.from, cb.to, cb);
    if (all) {
        // Bullet reports hits in its own traversal order. The stable sort keeps equal distances in
        // the order they were reported.
        std::stable_sort(all->begin(), all->end(),
                         [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return !all->empty();
    }
    if (!cb.hasHit()) return false;
    // Written only on a hit; after a miss the caller's value is untouched.
    if (closest) *closest = cb.best;
    return true;
}

std::vector<Collider*> PhysicsWorldImpl::Overlap(btCollisionShape& shape, const btTransform& pose, int layerMask) {
    FlushPending();
    // The probe is never added to the world, so it and the caller's shape only need to live
    // through contactTest.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    OverlapCallback cb;
    cb.query = &probe;
    cb.mask = layerMask;
    cb.hitTriggers = queriesHitTriggers;
    world->contactTest(&probe, cb);
    // Sorting by instance id brings repeats together for unique and makes the result independent
    // of Bullet's contact order.
    auto bySeq = [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); };
    std::sort(cb.found.begin(), cb.found.end(), bySeq);
    cb.found.erase(std::unique(cb.found.begin(), cb.found.end()), cb.found.end());
    return cb.found;
}

// ---- PhysicsWorld query surface --------------------------------------------

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                           RaycastHit& hit) {
    // The public flag is copied before each query, so a change to it takes effect with the next
    // call.
    _impl->queriesHitTriggers = queriesHitTriggers;
    return _impl->Raycast(origin, direction, maxDistance, layerMask, nullptr, &hit);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                 float maxDistance, int layerMask) {
    _impl->queriesHitTriggers = queriesHitTriggers;
    std::vector<RaycastHit> hits;
    _impl->Raycast(origin, direction, maxDistance, layerMask, &hits, nullptr);
    return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, int layerMask) {
    // Negative extents count as their size, and the minimum below gives a flat box some thickness:
    // (1, 0, -2) becomes (1, 0.0001, 2).
    glm::vec3 h = glm::abs(halfExtents);
    if (!Finite(center) || !Finite(h) || !std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w)) {
        Log::Warning("OverlapBox ignored: non-finite centre, size or rotation");
        return {};
    }
    h = glm::max(h, glm::vec3(1e-4f));
    btBoxShape box(ToBt(h));
    box.setMargin(0);
    // A quaternion of almost zero length cannot be normalised, so it is taken as no rotation.
    glm::quat q = glm::dot(rotation, rotation) > 1e-12f ? glm::normalize(rotation) : glm::quat(1, 0, 0, 0);
    _impl->queriesHitTriggers = queriesHitTriggers;
    return _impl->Overlap(box, btTransform(ToBt(q), ToBt(center)), layerMask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, int layerMask) {
    if (!Finite(center) || !std::isfinite(radius)) {
        Log::Warning("OverlapSphere ignored: non-finite centre or radius");
        return {};
    }
    // The sign is dropped and a zero radius becomes a tiny sphere, in the same way as OverlapBox
    // treats its extents.
    btSphereShape sphere(std::max(std::fabs(radius), 1e-4f));
    _impl->queriesHitTriggers = queriesHitTriggers;
    return _impl->Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), layerMask);
}

// ---- Physics (static) -------------------------------------------------------

namespace {

// One flag is shared by all the entry points, so only the first call made without a world is
// logged, under that call's name.
PhysicsWorld* World(const char* what) {
    static bool warned = false;
    if (!PhysicsWorld::current && !warned) {
        warned = true;
        Log::Warning(std::string("Physics::") + what + " called with no physics world");
    }
    return PhysicsWorld::current;
}

}  // namespace

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = World("gravity");
    return w ? w->gravity() : glm::vec3(0.0f);
}
void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsWorld* w = World("SetGravity")) w->SetGravity(g);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (PhysicsWorld* w = World("IgnoreLayerCollision")) w->IgnoreLayerCollision(a, b, ignore);
}
// Without a world the answer is false: no pair counts as ignored.
bool Physics::GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* w = World("GetIgnoreLayerCollision");
    return w && w->GetIgnoreLayerCollision(a, b);
}
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                      RaycastHit& hit) {
    PhysicsWorld* w = World("Raycast");
    return w && w->Raycast(origin, direction, maxDistance, layerMask, hit);
}
bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}
std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask) {
    // With no world the list is empty, which a caller cannot tell from a ray that hit nothing; the
    // overlap calls below do the same.
    PhysicsWorld* w = World("RaycastAll");
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}
std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation, int layerMask) {
    PhysicsWorld* w = World("OverlapBox");
    return w ? w->OverlapBox(center, halfExtents, rotation, layerMask) : std::vector<Collider*>{};
}
std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask) {
    PhysicsWorld* w = World("OverlapSphere");
    return w ? w->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

}  // namespace gp
