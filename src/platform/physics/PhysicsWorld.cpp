/*
 * Keeps Bullet's bodies and ghosts in step with the engine's colliders, rigidbodies and
 * transforms. A solid collider joins the record of the nearest registered Rigidbody at or above
 * it, or gets a static record of its own; a trigger gets a ghost record. Changes mark records
 * dirty, and FlushPending or ReadyBody rebuilds them later through Build, which takes the object
 * out of the world before putting it back. Calls that arrive while the world is locked are queued
 * in _afterStep. _bodies and _ghosts own the records, while components hold raw _rec pointers that
 * must be cleared when a record goes.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace gp {

// Set by the constructor and cleared by the destructor, but only if it still points at the world
// being destroyed.
PhysicsWorld* PhysicsWorld::current = nullptr;

namespace {

// Layer matrix, trigger rules and "at least one side moves" at the broad
// phase, so sleeping kinematic items never pair with the ground.
class LayerFilter : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsWorldImpl& impl) : _impl(impl) {}
    // Finds each side's record through the Bullet object's user pointer, which BuildBody and
    // BuildGhost set. When both have one, ShouldPair alone decides, and the group and mask given
    // to Bullet when adding them play no part.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* r0 = o0 ? static_cast<const PhysicsObjectRec*>(o0->getUserPointer()) : nullptr;
        auto* r1 = o1 ? static_cast<const PhysicsObjectRec*>(o1->getUserPointer()) : nullptr;
        if (!r0 || !r1) {
            // Objects without a record get a plain group and mask test, which must pass in both
            // directions.
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
        }
        return _impl.ShouldPair(*r0, *r1);
    }

private:
    const PhysicsWorldImpl& _impl;
};

}  // namespace

// ---- Pose helpers -----------------------------------------------------------

bool Pose::Finite() const {
    // isfinite rejects NaN as well as infinity. BuildBody and BuildGhost test this before a pose
    // reaches Bullet, where one bad component would spread through the transform.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(position[i]) || !std::isfinite(scale[i])) return false;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(rotation[i])) return false;
    return true;
}

// Scale is read apart from the frame because MakeShape bakes it into the shape's size; Bullet's
// rigid transforms are not meant to carry scale.
Pose ReadPose(const Transform& t) {
    Pose p;
    p.position = t.position();
    p.rotation = t.rotation();
    p.scale = t.lossyScale();
    return p;
}

// Returns the remembered pose as long as the stamp still holds for t; otherwise takes a new stamp
// and reads the transform again.
Pose PoseMemo::Read(const Transform& t) {
    if (_stamp.Holds(t)) return _pose;
    _stamp.Take(t);
    _pose = ReadPose(t);
    return _pose;
}

// A Rigidbody's record answers even with no colliders. A static record borrows its collider's
// object, so an empty one gives null and BuildBody leaves it out of the world.
GameObject* BodyRec::owner() const {
    if (rigidbody) return rigidOwner;
    return colliders.empty() ? nullptr : colliders.front()->gameObject();
}

// Child indices match positions in colliders because BuildBody adds the children in that order. An
// index out of range falls back to the first collider: with three colliders, 2 gives the third,
// while -1 and 3 give the first.
Collider* BodyRec::ColliderAt(int childIndex) const {
    if (colliders.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(colliders.size())) return colliders.front();
    return colliders[static_cast<size_t>(childIndex)];
}

// ---- PhysicsWorld -----------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<PhysicsWorldImpl>(*this)) {
    GP_ASSERT(!current, "one physics world at a time");
    current = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Torn down while current still points here, so code reached from the teardown still finds
    // this world.
    _impl.reset();
    if (current == this) current = nullptr;
}

void PhysicsWorld::Step(float dt) { _impl->Step(dt); }
bool PhysicsWorld::IsLocked() const { return _impl->locked; }
glm::vec3 PhysicsWorld::gravity() const { return _impl->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    // One NaN here would reach the velocity of each body that gravity acts on. The previous
    // gravity stays in force.
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::Warning("PhysicsWorld::SetGravity ignores a non-finite gravity");
        return;
    }
    // gravity() answers from this copy; Bullet keeps its own, so both must be set together.
    _impl->gravity = g;
    _impl->world->setGravity(ToBt(g));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    // Layers are bit positions in 32-bit masks, and shifting by a negative amount or by 32 or more
    // is undefined.
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(a) + ", " +
                     std::to_string(b) + ")");
        return;
    }
    _impl->SetLayerPair(a, b, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Layers out of range count as not ignored, without a warning.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !_impl->LayersCollide(a, b);
}

void PhysicsWorld::SetHoleOpening(const glm::vec2& centerXZ, float radius, float groundY) {
    if (!std::isfinite(centerXZ.x) || !std::isfinite(centerXZ.y) || !std::isfinite(radius) ||
        !std::isfinite(groundY)) {
        Log::Warning("SetHoleOpening ignores non-finite values");
        return;
    }
    // A radius of zero or less switches the hole off: -2 gives active = false and a stored radius
    // of 0.
    _impl->hole.active = radius > 0;
    _impl->hole.center = centerXZ;
    _impl->hole.radius = std::max(radius, 0.0f);
    _impl->hole.groundY = groundY;
}

// Only the flag is cleared; centre, radius and ground height keep their last values.
void PhysicsWorld::ClearHoleOpening() { _impl->hole.active = false; }

size_t PhysicsWorld::ObjectCount() const {
    return static_cast<size_t>(_impl->world->getNumCollisionObjects());
}

double PhysicsWorld::SimulationSeconds() const {
    // Already includes the refit time, so StaticRefitSeconds is a part of this figure and must not
    // be added to it.
    return _impl->simulationSeconds + _impl->refitSeconds;
}
double PhysicsWorld::StaticRefitSeconds() const {
    return _impl->refitSeconds;
}
long long PhysicsWorld::SimulationSteps() const {
    return _impl->simulationSteps;
}

// ---- Impl: setup ------------------------------------------------------------

void HoleAwareWorld::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    // Within a step Bullet calls this before it builds islands and solves, so contacts pruned here
    // never push a body.
    _impl.PruneHoleContacts();
}

// Remembers where Bullet put the body in its non-static list, so removeRigidBody needs no search.
// With 10 bodies listed, a new moving one gets index 10; a static one isn't listed and gets -1.
void HoleAwareWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    bool listed = m_nonStaticRigidBodies.size() > before && m_nonStaticRigidBodies[before] == body;
    body->setUserIndex3(listed ? before : -1);
}

void HoleAwareWorld::removeRigidBody(btRigidBody* body) {
    int i = body->getUserIndex3();
    int last = m_nonStaticRigidBodies.size() - 1;
    // The stored index is used only if the list really holds this body there; otherwise the slow
    // search below does the work.
    if (i >= 0 && i <= last && m_nonStaticRigidBodies[i] == body) {
        // What Bullet's search-and-swap does, without the search.
        m_nonStaticRigidBodies.swap(i, last);
        m_nonStaticRigidBodies.pop_back();
        // The former last body now sits in the gap and needs its new index. Removing index 2 of 5
        // moves the body from 4 to 2.
        if (i < last) m_nonStaticRigidBodies[i]->setUserIndex3(i);
    } else {
        m_nonStaticRigidBodies.remove(body);
    }
    body->setUserIndex3(-1);
    // Names the base class on purpose: the dynamics world's own removeCollisionObject hands rigid
    // bodies back to removeRigidBody and would recurse.
    btCollisionWorld::removeCollisionObject(body);
}

PhysicsWorldImpl::PhysicsWorldImpl(PhysicsWorld& o) : owner(o) {
    // Bullet's default pools hold 4,096 contacts and algorithms each: ~2.7 ms
    // and a thousand page faults per world, for levels that use a few hundred.
    // Past the pool Bullet takes memory from the heap, so only the cost moves.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<HoleAwareWorld>(*this, dispatcher.get(), broadphase.get(), solver.get(), config.get());
    ghostCallback = std::make_unique<btGhostPairCallback>();
    filter = std::make_unique<LayerFilter>(*this);
    // Without this callback btPairCachingGhostObject is not told about its overlapping pairs, and
    // triggers would find nothing.
    world->getPairCache()->setInternalGhostPairCallback(ghostCallback.get());
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // Sleeping bodies keep their boxes: thousands of resting items cost
    // nothing in the broad phase.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBt(gravity));
    // All bits set: every layer collides with every other until SetLayerPair clears a pair.
    _collides.fill(0xffffffffu);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (auto& j : _joints) {
        // Constraints refer to bodies, so they go before any body does.
        DropConstraint(*j);
        if (j->joint) j->joint->_rec = nullptr, j->joint->_world = nullptr;
    }
    // Removes the null holes DestroyBody leaves, since the loop below dereferences each entry.
    TidyBodies();
    for (auto& b : _bodies) {
        RemoveFromWorld(b.get());
        // Components can outlive the world, so their pointers into it are cleared here.
        if (b->rigidbody) b->rigidbody->_rec = nullptr, b->rigidbody->_world = nullptr;
        for (Collider* c : b->colliders) c->_rec = nullptr, c->_world = nullptr;
    }
    for (auto& g : _ghosts) {
        RemoveFromWorld(g.get());
        g->collider->_rec = nullptr;
        g->collider->_world = nullptr;
    }
    // Rigidbodies without a record still point at us.
    _joints.clear();
    _bodies.clear();
    _ghosts.clear();
    // The world uses the broad phase, dispatcher and solver while it is destroyed, so it goes
    // before those members do.
    world.reset();
}

void PhysicsWorldImpl::SetLayerPair(int a, int b, bool collide) {
    // ba is the bit for layer b, kept in row a, and bb the reverse. Both rows change together so
    // the matrix stays symmetric: for layers 3 and 8, bit 8 of row 3 and bit 3 of row 8.
    uint32_t ba = 1u << b, bb = 1u << a;
    if (collide) {
        _collides[a] |= ba;
        _collides[b] |= bb;
    } else {
        _collides[a] &= ~ba;
        _collides[b] &= ~bb;
    }
    // Existing pairs were filtered under the old matrix.
    TidyBodies();
    // A rebuild removes and re-adds the object, which makes the broad phase filter its pairs
    // afresh.
    for (auto& r : _bodies)
        if (r->inWorld) MarkDirty(r.get());
    for (auto& g : _ghosts)
        if (g->inWorld) MarkDirty(g.get());
}

// Returns true when the change was queued, and the caller must then return at once; false means go
// ahead. Callers test locked first, so the closure is only built when needed. Queued closures hold
// a Ref and check the component's state again, because it may have changed or gone by the time
// they run.
bool PhysicsWorldImpl::Deferred(std::function<void()> op) {
    GP_ASSERT(!locked, "physics components may not change while the world steps");
    if (!locked) return false;
    Log::Error("Physics change during a step; applied after it");
    _afterStep.push_back(std::move(op));
    return true;
}

// ---- Impl: registration -----------------------------------------------------

Rigidbody* PhysicsWorldImpl::FindBodyFor(const Collider* c) const {
    // Starts at the collider's own object and walks up, so the nearest body wins. A Rigidbody
    // without a record in this world is passed over, which AddRigidbody and RemoveRigidbody rely
    // on.
    for (const Transform* t = &c->transform(); t; t = t->parent())
        for (auto& comp : t->gameObject()->components())
            if (auto* rb = ComponentCast<Rigidbody>(comp.get()); rb && rb->_rec && rb->_world == this) return rb;
    return nullptr;
}

BodyRec* PhysicsWorldImpl::NewBody() {
    auto rec = std::make_unique<BodyRec>();
    // seq fixes the build order for the record's whole life, while slot is its present index in
    // _bodies and changes when TidyBodies closes gaps.
    rec->seq = ++_seq;
    rec->slot = _bodies.size();
    BodyRec* r = rec.get();
    _bodies.push_back(std::move(rec));
    _writeOrderDirty = true;
    return r;
}

void PhysicsWorldImpl::MarkDirty(PhysicsObjectRec* rec) {
    // dirty <=> listed in _dirty, at dirtySlot
    if (!rec->dirty) {
        rec->dirty = true;
        rec->dirtySlot = _dirty.size();
        _dirty.push_back(rec);
    }
}

void PhysicsWorldImpl::Unlist(PhysicsObjectRec* rec) {
    if (!rec->dirty) return;
    // Not found while FlushPending holds the list it is building from.
    if (rec->dirtySlot < _dirty.size() && _dirty[rec->dirtySlot] == rec) _dirty[rec->dirtySlot] = nullptr;
    rec->dirty = false;
}

void PhysicsWorldImpl::RemoveFromWorld(PhysicsObjectRec* rec) {
    // A record already out of the world is left alone, so teardown and rebuild paths can call this
    // freely.
    if (!rec->inWorld) return;
    if (rec->isGhost) {
        world->removeCollisionObject(static_cast<GhostRec*>(rec)->ghost.get());
    } else {
        auto* b = static_cast<BodyRec*>(rec);
        // Joints must let go before the body leaves, because their constraints refer to it.
        // BuildBody sets _jointsDirty to have them made again.
        DropJointsOf(b->body.get());
        world->removeRigidBody(b->body.get());
    }
    rec->inWorld = false;
}

namespace {

// Records die young more often than old (a static collider replaced by its
// new Rigidbody): search from the back.
template <class T>
void EraseRec(std::vector<std::unique_ptr<T>>& list, const T* rec) {
    auto it = std::find_if(list.rbegin(), list.rend(), [&](auto& p) { return p.get() == rec; });
    // A reverse iterator's base() is one element further on, hence the next(). The record must be
    // in the list: with no match, next() would step past the end.
    list.erase(std::next(it).base());
}

}  // namespace

void PhysicsWorldImpl::DestroyBody(BodyRec* rec) {
    RemoveFromWorld(rec);
    // Done before the record is freed, or _dirty would keep a dangling pointer.
    Unlist(rec);
    // O(1): a scene's teardown removes thousands, oldest first.
    GP_ASSERT(rec->slot < _bodies.size() && _bodies[rec->slot].get() == rec, "a body record knows its slot");
    // Leaves a null in _bodies, so code that walks the list must call TidyBodies first or skip
    // nulls. Callers clear the components' _rec themselves.
    _bodies[rec->slot].reset();
    _bodyHoles = true;
    _writeOrderDirty = true;
}

void PhysicsWorldImpl::TidyBodies() {
    if (!_bodyHoles) return;
    _bodyHoles = false;
    size_t out = 0;
    for (auto& b : _bodies) {
        if (!b) continue;
        b->slot = out;
        // Closes gaps and keeps the order: [A, null, C] becomes [A, C] and C's slot goes from 2 to
        // 1. Before the first gap an entry is moved onto itself, which leaves a unique_ptr
        // unchanged.
        _bodies[out++] = std::move(b);
    }
    _bodies.resize(out);
}

void PhysicsWorldImpl::DestroyGhost(GhostRec* rec) {
    RemoveFromWorld(rec);
    Unlist(rec);
    EraseRec(_ghosts, rec);
}

void PhysicsWorldImpl::AddRigidbody(Rigidbody* rb) {
    if (locked && Deferred([this, r = Ref<Rigidbody>(rb)] {
            if (r && r->isActiveAndEnabled() && !r->_rec) AddRigidbody(r.get());
        }))
        return;
    BodyRec* rec = NewBody();
    rec->rigidbody = rb;
    rec->rigidOwner = rb->gameObject();
    rec->dirty = false;
    // Must be set before the loop below: FindBodyFor only accepts a Rigidbody that has a record in
    // this world.
    rb->_rec = rec;
    rb->_world = this;
    MarkDirty(rec);
    // Colliders below now belong to this body unless a nearer body holds them.
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>())
        if (c->_rec && c->_world == this && FindBodyFor(c) == rb) {
            // Leaves the old record, which destroys it if it was a static body or a ghost, and
            // joins again under the new body.
            DetachCollider(c);
            AttachCollider(c);
        } else if (c->_rec && c->_rec->isGhost) {
            // A trigger with a nearer body keeps its ghost and only looks that body up again.
            auto* g = static_cast<GhostRec*>(c->_rec);
            g->attached = FindBodyFor(c);
            MarkDirty(g);
        }
    _jointsDirty = true;
}

void PhysicsWorldImpl::RemoveRigidbody(Rigidbody* rb) {
    if (locked && Deferred([this, r = Ref<Rigidbody>(rb)] {
            if (r && r->_rec) RemoveRigidbody(r.get());
        }))
        return;
    BodyRec* rec = rb->_rec;
    if (!rec) return;
    // Keep what the body was doing, for a later re-enable.
    if (rec->body && rec->mode == BodyMode::Dynamic) {
        // With no record left, the next BuildBody has no old Bullet body to read and starts from
        // these values.
        rb->_velocity = ToGlm(rec->body->getLinearVelocity());
        rb->_angularVelocity = ToGlm(rec->body->getAngularVelocity());
    }
    // Taken out first, because DestroyBody frees the record that holds the list.
    std::vector<Collider*> orphans = std::move(rec->colliders);
    DestroyBody(rec);
    // Cleared before the orphans attach again, so FindBodyFor skips this body and finds one
    // further up, or none, which makes the collider static.
    rb->_rec = nullptr;
    rb->_world = nullptr;
    for (Collider* c : orphans) {
        c->_rec = nullptr;
        if (c->gameObject()->IsBeingTornDown()) {
            // Going with the body: no static body just to destroy it next.
            Forget(c);
            c->_world = nullptr;
        } else {
            AttachCollider(c);
        }
    }
    for (auto& g : _ghosts)
        if (g->attached == rb) {
            g->attached = FindBodyFor(g->collider);
            MarkDirty(g.get());
        }
    _jointsDirty = true;
}

void PhysicsWorldImpl::AddCollider(Collider* c) {
    if (locked && Deferred([this, r = Ref<Collider>(c)] {
            if (r && r->isActiveAndEnabled() && !r->_rec) AddCollider(r.get());
        }))
        return;
    if (c->_rec) return;
    // Given once and kept through removal, so a collider that is disabled and enabled again
    // returns to the same place among its body's colliders.
    if (!c->_physSeq) c->_physSeq = ++_seq;
    c->_world = this;
    AttachCollider(c);
}

void PhysicsWorldImpl::RemoveCollider(Collider* c) {
    if (locked && Deferred([this, r = Ref<Collider>(c)] {
            if (r && r->_rec) RemoveCollider(r.get());
        }))
        return;
    if (!c->_rec) return;
    DetachCollider(c);
    Forget(c);
    c->_world = nullptr;
}

// Expects a collider without a record. Whichever way it goes, the record is only marked dirty; the
// Bullet object comes with the next build.
void PhysicsWorldImpl::AttachCollider(Collider* c) {
    if (c->_isTrigger) {
        auto rec = std::make_unique<GhostRec>();
        rec->seq = ++_seq;
        rec->collider = c;
        rec->attached = FindBodyFor(c);
        rec->dirty = false;
        c->_rec = rec.get();
        MarkDirty(rec.get());
        _ghosts.push_back(std::move(rec));
        return;
    }
    if (Rigidbody* rb = FindBodyFor(c)) {
        BodyRec* rec = rb->_rec;
        // Keeps the list sorted by _physSeq, whatever the order of enabling. With 4 and 9 present,
        // a collider numbered 6 goes between them.
        auto at = std::lower_bound(rec->colliders.begin(), rec->colliders.end(), c,
                                   [](Collider* a, Collider* b) { return a->_physSeq < b->_physSeq; });
        rec->colliders.insert(at, c);
        c->_rec = rec;
        MarkDirty(rec);
        return;
    }
    BodyRec* rec = NewBody();
    rec->colliders.push_back(c);
    rec->dirty = false;
    c->_rec = rec;
    MarkDirty(rec);
}

void PhysicsWorldImpl::DetachCollider(Collider* c) {
    PhysicsObjectRec* r = c->_rec;
    c->_rec = nullptr;
    if (!r) return;
    if (r->isGhost) {
        DestroyGhost(static_cast<GhostRec*>(r));
        return;
    }
    auto* rec = static_cast<BodyRec*>(r);
    // A Rigidbody's record lives on with no colliders left; a static record exists for its one
    // collider and goes with it.
    if (rec->rigidbody) {
        rec->colliders.erase(std::remove(rec->colliders.begin(), rec->colliders.end(), c), rec->colliders.end());
        MarkDirty(rec);
    } else {
        DestroyBody(rec);
    }
}

void PhysicsWorldImpl::ColliderChanged(Collider* c) {
    if (locked && Deferred([this, r = Ref<Collider>(c)] {
            if (r) ColliderChanged(r.get());
        }))
        return;
    if (c->_rec) MarkDirty(c->_rec);
}

void PhysicsWorldImpl::ColliderTriggerChanged(Collider* c) {
    if (locked && Deferred([this, r = Ref<Collider>(c)] {
            if (r) ColliderTriggerChanged(r.get());
        }))
        return;
    if (!c->_rec) return;
    // Ghosts and bodies are different records, so a rebuild isn't enough. Detaching goes by the
    // record's isGhost and attaching by _isTrigger, so the flag must hold its new value before
    // this call.
    DetachCollider(c);
    Forget(c);
    AttachCollider(c);
}

void PhysicsWorldImpl::RigidbodyChanged(Rigidbody* rb) {
    if (locked && Deferred([this, r = Ref<Rigidbody>(rb)] {
            if (r) RigidbodyChanged(r.get());
        }))
        return;
    if (rb->_rec) MarkDirty(rb->_rec);
}

// Takes the collider out of each trigger's inside list, so none keeps a pointer to a collider that
// has left or changed kind.
void PhysicsWorldImpl::Forget(Collider* c) {
    for (auto& g : _ghosts) {
        auto& in = g->inside;
        in.erase(std::remove(in.begin(), in.end(), c), in.end());
    }
}

// ---- Impl: building Bullet objects ------------------------------------------

void PhysicsWorldImpl::FlushPending() {
    if (locked) return;
    if (!_dirty.empty()) {
        std::vector<PhysicsObjectRec*> list;
        // Build may mark a record dirty again, as it does for a non-finite pose. Such records land
        // in the fresh _dirty and wait for the next flush instead of looping here.
        list.swap(_dirty);
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        auto bySeq = [](auto* a, auto* b) { return a->seq < b->seq; };
        // Builds in creation order, so the order in which changes were marked doesn't affect the
        // order in Bullet's lists. The check spares the sort in the common case.
        if (!std::is_sorted(list.begin(), list.end(), bySeq)) std::sort(list.begin(), list.end(), bySeq);
        for (PhysicsObjectRec* r : list) {
            // Cleared before Build, or a MarkDirty from inside it would do nothing and the record
            // would not be retried.
            r->dirty = false;
            Build(r);
        }
    }
    // Comes after the bodies, since rebuilding one drops its joints and sets this flag.
    if (_jointsDirty) BuildJoints();
}

// Brings one body up to date at once, for callers that can't wait for the flush. Returns null when
// it has no record or was left out of the world; while locked, it gives the body as last built.
btRigidBody* PhysicsWorldImpl::ReadyBody(Rigidbody* rb) {
    BodyRec* rec = rb->_rec;
    if (!rec) return nullptr;
    if (rec->dirty && !locked) {
        Unlist(rec);
        Build(rec);
        if (_jointsDirty) BuildJoints();
    }
    return rec->inWorld ? rec->body.get() : nullptr;
}

void PhysicsWorldImpl::Build(PhysicsObjectRec* rec) {
    if (rec->isGhost)
        BuildGhost(static_cast<GhostRec*>(rec));
    else
        BuildBody(static_cast<BodyRec*>(rec));
}

std::unique_ptr<btCollisionShape> PhysicsWorldImpl::MakeShape(Collider& c, const glm::vec3& scale,
                                                             glm::vec3& scaledCenter) {
    constexpr float kMin = 1e-3f;
    ColliderShape s = c.shape();
    glm::vec3 as = glm::abs(scale);
    bool bad = false;
    auto sane = [&](float v) {
        // The comparison also catches zero and negative sizes. The caller gets kMin, so Bullet
        // still receives a usable shape.
        if (std::isfinite(v) && v >= kMin) return v;
        bad = true;
        return kMin;
    };
    // The centre uses the signed scale while sizes use the absolute one: a centre at x = 2 under a
    // scale of -1 moves to -2, but the shape keeps its size.
    scaledCenter = s.center * scale;
    if (!std::isfinite(scaledCenter.x) || !std::isfinite(scaledCenter.y) || !std::isfinite(scaledCenter.z)) {
        scaledCenter = glm::vec3(0.0f);
        bad = true;
    }
    std::unique_ptr<btCollisionShape> shape;
    switch (s.type) {
    case ColliderShape::Type::Sphere: {
        // A sphere can't be stretched, so the largest axis counts: radius 0.5 under scale (1, 3,
        // 2) becomes 1.5.
        float r = sane(s.radius * std::max(as.x, std::max(as.y, as.z)));
        shape = std::make_unique<btSphereShape>(r);
        break;
    }
    case ColliderShape::Type::Box: {
        glm::vec3 half(sane(std::fabs(s.size.x) * 0.5f * as.x), sane(std::fabs(s.size.y) * 0.5f * as.y),
                       sane(std::fabs(s.size.z) * 0.5f * as.z));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // The margin lives inside the box; keep it inside small ones.
        float smallest = std::min(half.x, std::min(half.y, half.z));
        // A smallest half size of 0.02 caps the margin at 0.01.
        box->setMargin(std::min(box->getMargin(), smallest * 0.5f));
        shape = std::move(box);
        break;
    }
    case ColliderShape::Type::Capsule: {
        int d = std::clamp(s.direction, 0, 2);
        // The radius grows with the larger of the two axes across the capsule, the height with the
        // axis along it.
        float across = d == 0 ? std::max(as.y, as.z) : d == 1 ? std::max(as.x, as.z) : std::max(as.x, as.y);
        float r = sane(s.radius * across);
        float h = s.height * as[d];
        // Bullet's height is the cylinder alone, without the round ends. Height 2 and radius 0.5
        // give 1; height 0.8 would give -0.2, so it becomes 0 and the capsule is a ball.
        float cyl = std::isfinite(h) ? std::max(h - 2.0f * r, 0.0f) : 0.0f;
        if (d == 0)
            shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (d == 1)
            shape = std::make_unique<btCapsuleShape>(r, cyl);
        else
            shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        break;
    }
    }
    // Warns once per collider, because a rebuild would otherwise repeat it each time.
    if (bad && !c._warnedSize) {
        c._warnedSize = true;
        Log::Warning("Collider on '" + c.gameObject()->name + "' has a zero, negative or non-finite size; using " +
                     std::to_string(kMin));
    }
    return shape;
}

btTransform PhysicsWorldImpl::ColliderFrameIn(const Pose& ownerPose, const Pose& colliderPose,
                                              const glm::vec3& scaledCenter) const {
    glm::vec3 worldCenter = colliderPose.position + colliderPose.rotation * scaledCenter;
    btTransform world(ToBt(colliderPose.rotation), ToBt(worldCenter));
    // Expresses the shape's world frame relative to the owner, so that owner frame times offset
    // gives the shape's world frame back.
    return ownerPose.Frame().inverse() * world;
}

// Also used to rebuild a live body. The order matters: save velocities, leave the world, change
// shape, mass and flags, go back in, then restore velocities and activation.
void PhysicsWorldImpl::BuildBody(BodyRec* rec) {
    GameObject* go = rec->owner();
    Rigidbody* rb = rec->rigidbody;
    glm::vec3 keepV(0.0f), keepW(0.0f);
    bool hadBody = rec->body != nullptr;
    if (rb) {
        // A dynamic body keeps its present velocity through a rebuild, and a first build takes the
        // values stored on the Rigidbody. One that was kinematic until now starts from rest.
        if (hadBody && rec->mode == BodyMode::Dynamic && rec->inWorld) {
            keepV = ToGlm(rec->body->getLinearVelocity());
            keepW = ToGlm(rec->body->getAngularVelocity());
        } else if (!hadBody) {
            keepV = rb->_velocity;
            keepW = rb->_angularVelocity;
        }
    }
    RemoveFromWorld(rec);
    if (!go) return;
    Pose pose = rec->pose.Read(go->transform);  // the next sync finds it remembered
    if (!pose.Finite()) {
        if (!rec->warnedPose) {
            rec->warnedPose = true;
            Log::Warning("Physics body '" + go->name + "' has a non-finite pose; left out until it is fixed");
        }
        // Stays listed, so each flush tries again until the pose is finite.
        MarkDirty(rec);
        return;
    }

    // Shape: one collider sits in the body frame itself; more make a compound.
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> children;
    btTransform offset = btTransform::getIdentity();
    if (rec->colliders.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else if (rec->colliders.size() == 1) {
        Collider& c = *rec->colliders.front();
        Pose cp = (&c.transform() == &go->transform) ? pose : ReadPose(c.transform());
        glm::vec3 sc;
        shape = MakeShape(c, cp.scale, sc);
        offset = ColliderFrameIn(pose, cp, sc);
    } else {
        // The false turns off the compound's tree over its children. The compound doesn't own
        // them, so they are kept in rec->childShapes.
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(rec->colliders.size()));
        for (Collider* c : rec->colliders) {
            Pose cp = (&c->transform() == &go->transform) ? pose : ReadPose(c->transform());
            glm::vec3 sc;
            auto child = MakeShape(*c, cp.scale, sc);
            compound->addChildShape(ColliderFrameIn(pose, cp, sc), child.get());
            children.push_back(std::move(child));
        }
        shape = std::move(compound);
    }

    rec->mode = !rb ? BodyMode::Static : rb->_isKinematic ? BodyMode::Kinematic : BodyMode::Dynamic;
    // Bullet takes a mass of 0 to mean that forces can't move the body, which suits both static
    // and kinematic ones.
    float mass = rec->mode == BodyMode::Dynamic ? rb->_mass : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        if (rec->colliders.empty())
            inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // a 0.5 m ball
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    // The btRigidBody is reused across rebuilds, so its address stays the same for the life of the
    // record.
    if (!rec->body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        rec->body = std::make_unique<btRigidBody>(info);
    } else {
        rec->body->setCollisionShape(shape.get());
        rec->body->setMassProps(mass, inertia);
    }
    rec->shape = std::move(shape);  // frees the old shape: the body is out of the world
    rec->childShapes = std::move(children);
    rec->offset = offset;
    rec->offsetInverse = offset.inverse();

    btRigidBody& body = *rec->body;
    // Bullet marks a body with zero mass as static, which would be wrong for a kinematic one, and
    // a reused body carries flags from its former mode. All three are cleared and set anew.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rec->mode == BodyMode::Static) flags |= btCollisionObject::CF_STATIC_OBJECT;
    if (rec->mode == BodyMode::Kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rec->colliders.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    body.setCollisionFlags(flags);
    body.setUserPointer(rec);
    // Bullet's body frame is the shape's frame, not the Transform's; offsetInverse leads back from
    // one to the other.
    btTransform t = pose.Frame() * offset;
    body.setWorldTransform(t);
    body.setInterpolationWorldTransform(t);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body.clearForces();
    if (rb) {
        // Bullet multiplies velocity by (1 - damping)^dt, so this damping makes it decay as
        // e^(-drag·dt). A drag of 1 gives about 0.632, and no finite drag leaves the range 0 to 1.
        auto damp = [](float d) { return std::clamp(1.0f - std::exp(-std::max(d, 0.0f)), 0.0f, 1.0f); };
        body.setDamping(damp(rb->_drag), damp(rb->_angularDrag));
        RigidbodyConstraints k = rb->_constraints;
        body.setLinearFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0 : 1,
                                       HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0 : 1,
                                       HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0 : 1));
        body.setAngularFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0 : 1,
                                        HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0 : 1,
                                        HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0 : 1));
        // Must be set before addRigidBody, which otherwise gives the body the world's gravity.
        body.setFlags(rb->_useGravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        body.setSleepingThresholds(0.1f, 0.1f);
    }
    rec->layer = go->layer;
    rec->last = pose;
    // Counts the ancestors: 0 for a root object, 2 for a grandchild.
    rec->depth = 0;
    for (const Transform* p = go->transform.parent(); p; p = p->parent()) ++rec->depth;
    world->addRigidBody(&body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rec->inWorld = true;
    _writeOrderDirty = true;
    if (rec->mode == BodyMode::Dynamic) {
        // A reused body may still hold the gravity of an earlier build, which the flag alone
        // doesn't remove.
        if (!rb->_useGravity) body.setGravity(btVector3(0, 0, 0));
        // Multiplying by the factors drops any saved motion along axes that are now frozen.
        body.setLinearVelocity(ToBt(keepV) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(keepW) * body.getAngularFactor());
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    } else if (rec->mode == BodyMode::Kinematic) {
        // Resting until its Transform moves.
        body.forceActivationState(ISLAND_SLEEPING);
    }
    // Leaving the world dropped this body's joints, so they must be built again.
    _jointsDirty = true;
}

void PhysicsWorldImpl::BuildGhost(GhostRec* rec) {
    RemoveFromWorld(rec);
    Collider& c = *rec->collider;
    Pose pose = rec->pose.Read(c.transform());
    if (!pose.Finite()) {
        if (!rec->warnedPose) {
            rec->warnedPose = true;
            Log::Warning("Trigger '" + c.gameObject()->name + "' has a non-finite pose; left out until it is fixed");
        }
        MarkDirty(rec);
        return;
    }
    glm::vec3 sc;
    auto shape = MakeShape(c, pose.scale, sc);
    if (!rec->ghost) rec->ghost = std::make_unique<btPairCachingGhostObject>();
    btPairCachingGhostObject& g = *rec->ghost;
    // Points the ghost at the new shape before the next line frees the old one.
    g.setCollisionShape(shape.get());
    rec->shape = std::move(shape);
    // Owner and collider are the same object here, so the offset is just the scaled centre,
    // without rotation.
    rec->offset = ColliderFrameIn(pose, pose, sc);
    rec->offsetInverse = rec->offset.inverse();
    g.setCollisionFlags(g.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    g.setUserPointer(rec);
    g.setWorldTransform(pose.Frame() * rec->offset);
    // Inactive objects keep their old boxes because forced updates are off, so a ghost is kept
    // awake for its box to follow the trigger.
    g.forceActivationState(DISABLE_DEACTIVATION);
    rec->layer = c.gameObject()->layer;
    rec->last = pose;
    // Looked up again because the hierarchy may have changed since the trigger was attached.
    rec->attached = FindBodyFor(&c);
    world->addCollisionObject(&g, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
    rec->inWorld = true;
}

}  // namespace gp
