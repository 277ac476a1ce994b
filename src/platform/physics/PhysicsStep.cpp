// The step: sync from Transforms, simulate, write back, triggers, events.
// Also the hole's contact pruning and the broad-phase pair rule.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gp {

// Runs one step in a fixed order: pending builds, Transform sync, simulation, write-back, then
// events. Trigger and joint changes are only collected while locked. Callbacks run after the lock
// is released, so they may add or remove components directly.
void PhysicsWorldImpl::Step(float dt) {
    GP_ASSERT(!locked, "PhysicsWorld::Step is not re-entrant");
    if (locked) return;
    if (!std::isfinite(dt) || dt <= 0) {
        Log::Warning("PhysicsWorld::Step skipped: the step must be positive and finite");
        return;
    }
    FlushPending();
    SyncFromTransforms();
    FlushPending();  // rebuilds found by the sync (scale or layer changes)
    WakeBodiesInHole();

    // From here on, registration calls such as AddJoint are queued through Deferred instead of
    // changing lists that Bullet or the loops below are using.
    locked = true;
    auto t0 = std::chrono::steady_clock::now();
    // With zero substeps Bullet advances once by exactly dt and keeps no time accumulator of its
    // own, so the caller decides the step length.
    world->stepSimulation(dt, 0, dt);
    simulationSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++simulationSteps;
    WriteBack();
    std::vector<TriggerEvent> events;
    UpdateTriggers(events);
    std::vector<Ref<Joint>> broken;
    CheckBrokenJoints(broken);
    locked = false;

    std::vector<std::function<void()>> later;
    // Swapping first means an operation that appends to _afterStep cannot disturb the list being
    // walked.
    later.swap(_afterStep);
    // Queued removals run before Dispatch, which then finds no record on those colliders and skips
    // their events.
    for (auto& op : later) op();
    Dispatch(events);
    // A callback may already have destroyed the joint, so the reference is resolved again.
    for (auto& j : broken)
        if (Joint* joint = j.get()) GameObject::Destroy(joint);
}

// ---- Before the step --------------------------------------------------------

void PhysicsWorldImpl::SyncFromTransforms() {
    // Destroyed bodies leave null slots, which the loop below would dereference.
    TidyBodies();
    for (auto& r : _bodies) SyncBody(*r);
    for (auto& g : _ghosts) SyncGhost(*g);
}

// Carries a moved Transform or a pending MovePosition/MoveRotation into Bullet. Bodies whose layer
// or scale changed are marked for rebuilding instead, and Step flushes those before it simulates.
void PhysicsWorldImpl::SyncBody(BodyRec& rec) {
    // Reset even for bodies skipped below, because WriteBack reads it after the step.
    rec.moveApplied = false;
    if (!rec.inWorld || rec.dirty) return;
    GameObject* go = rec.owner();
    if (go->layer != rec.layer) {
        MarkDirty(&rec);  // re-added so the broad phase filters it anew
        return;
    }
    Rigidbody* rb = rec.rigidbody;
    bool moving = rb && (rb->_hasMovePosition || rb->_hasMoveRotation);
    // The common case, a resting item: nothing in its chain moved since the
    // last sync or write-back, which left `last` at the pose read then.
    if (!moving && rec.pose.Holds(go->transform)) return;
    // The chain may have been touched and still give the same world pose, so the result is also
    // compared with the last one.
    Pose pose = rec.pose.Read(go->transform);
    if (pose == rec.last && !moving) return;
    if (!pose.Finite()) {
        if (!rec.warnedPose) {
            rec.warnedPose = true;
            Log::Warning("Physics body '" + go->name + "' has a non-finite pose; keeping its last one");
        }
        return;
    }
    // A new scale needs a new shape. Returning here leaves any move request set, so it is still
    // there for a later sync.
    if (!pose.SameScale(rec.last)) {
        MarkDirty(&rec);
        return;
    }
    bool moved = pose.position != rec.last.position || pose.rotation != rec.last.rotation;
    btRigidBody& body = *rec.body;
    glm::vec3 pos = pose.position;
    glm::quat rot = pose.rotation;
    // Only a move request is pending, so start from the simulated pose: MovePosition alone then
    // keeps the rotation Bullet has reached.
    if (rec.mode == BodyMode::Dynamic && !moved) {
        btTransform obj = body.getWorldTransform() * rec.offsetInverse;
        pos = ToGlm(obj.getOrigin());
        rot = ToGlm(obj.getRotation());
    }
    if (rb) {
        // A requested position or rotation wins over the Transform's, and each is used up once.
        if (rb->_hasMovePosition) pos = rb->_movePosition;
        if (rb->_hasMoveRotation) rot = rb->_moveRotation;
        rec.moveApplied = rb->_hasMovePosition || rb->_hasMoveRotation;
        rb->_hasMovePosition = rb->_hasMoveRotation = false;
    }
    if (moved) rec.last = pose;
    if (!moved && !rec.moveApplied) return;
    // The offset leads from the object's frame to Bullet's; WriteBack undoes it with
    // offsetInverse.
    btTransform t = btTransform(ToBt(rot), ToBt(pos)) * rec.offset;
    body.setWorldTransform(t);
    switch (rec.mode) {
    case BodyMode::Static:
        // Equal transforms mean the jump is not read as velocity.
        body.setInterpolationWorldTransform(t);
        RefitMovedStatic(body);
        break;
    case BodyMode::Kinematic:
        // The interpolation transform keeps the old pose: Bullet derives the
        // kinematic velocity from the difference, so the body pushes.
        body.activate(true);
        break;
    case BodyMode::Dynamic:
        // A teleport: both transforms jump together and the velocities are left as they were. The
        // body is woken so that it reacts to its new surroundings.
        body.setInterpolationWorldTransform(t);
        body.activate(true);
        break;
    }
}

// The step refits only what moves by itself: a moved static collider (the
// hole's rim, every frame) is refitted here, and that broad-phase work is
// Bullet's own like the step's, so it is timed with it.
void PhysicsWorldImpl::RefitMovedStatic(btRigidBody& body) {
    auto t0 = std::chrono::steady_clock::now();
    world->updateSingleAabb(&body);
    refitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Places a trigger from its Transform before the step. It keeps that pose while Bullet simulates,
// even when its Rigidbody moves during the step.
void PhysicsWorldImpl::SyncGhost(GhostRec& rec) {
    if (!rec.inWorld || rec.dirty) return;
    GameObject* go = rec.collider->gameObject();
    if (go->layer != rec.layer) {
        MarkDirty(&rec);
        return;
    }
    Pose pose = rec.pose.Read(go->transform);
    if (!pose.Finite()) {
        if (!rec.warnedPose) {
            rec.warnedPose = true;
            Log::Warning("Trigger '" + go->name + "' has a non-finite pose; keeping its last one");
        }
        return;
    }
    if (!pose.SameScale(rec.last)) {
        MarkDirty(&rec);  // the hole grows by scaling: its triggers follow
        return;
    }
    if (pose == rec.last) return;
    rec.last = pose;
    rec.ghost->setWorldTransform(pose.Frame() * rec.offset);
}

// Bullet does not simulate a sleeping body, so an item at rest would stay hanging when the hole
// opens or slides under it. Only sleeping dynamic bodies on the hole's layer are tested.
void PhysicsWorldImpl::WakeBodiesInHole() {
    if (!hole.active) return;
    float r2 = hole.radius * hole.radius;
    TidyBodies();
    for (auto& r : _bodies) {
        if (!r->inWorld || r->mode != BodyMode::Dynamic || r->layer != owner.holeLayer || r->body->isActive()) continue;
        btVector3 mn, mx;
        r->body->getAabb(mn, mx);
        // Clamping the centre to the box gives the box's nearest point in the ground plane;
        // hole.center.y holds world Z. With the centre at (0,0), radius 1 and a box from 0.5 to 2
        // on both axes, 0.25 + 0.25 is below 1 and the body wakes.
        float dx = std::clamp(hole.center.x, float(mn.x()), float(mx.x())) - hole.center.x;
        float dz = std::clamp(hole.center.y, float(mn.z()), float(mx.z())) - hole.center.y;
        if (dx * dx + dz * dz < r2) r->body->activate(true);
    }
}

// ---- Inside the step --------------------------------------------------------

bool PhysicsWorldImpl::ShouldPair(const PhysicsObjectRec& a, const PhysicsObjectRec& b) const {
    // The layer table has the first word. A pair with a trigger then needs one side that can move,
    // where a trigger counts as moving if it is attached to a Rigidbody. Two solid bodies need at
    // least one dynamic side, so kinematic against static or kinematic makes no pair.
    if (!LayersCollide(a.layer, b.layer)) return false;
    auto moves = [](const PhysicsObjectRec& r) {
        if (r.isGhost) return static_cast<const GhostRec&>(r).attached != nullptr;
        return static_cast<const BodyRec&>(r).mode != BodyMode::Static;
    };
    if (a.isGhost || b.isGhost) return moves(a) || moves(b);
    return static_cast<const BodyRec&>(a).mode == BodyMode::Dynamic ||
           static_cast<const BodyRec&>(b).mode == BodyMode::Dynamic;
}

// Takes away the ground contacts of items inside the hole's circle, so the solver has nothing to
// hold them up with and they fall through.
void PhysicsWorldImpl::PruneHoleContacts() {
    if (!hole.active) return;
    const float r2 = hole.radius * hole.radius;
    const int layer = owner.holeLayer;
    auto isItem = [layer](const BodyRec* r) { return r->mode == BodyMode::Dynamic && r->layer == layer; };
    // The count stays valid throughout, because only points are removed and never whole manifolds.
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        auto* ra = static_cast<PhysicsObjectRec*>(m->getBody0()->getUserPointer());
        auto* rb = static_cast<PhysicsObjectRec*>(m->getBody1()->getUserPointer());
        if (!ra || !rb || ra->isGhost || rb->isGhost) continue;
        auto* a = static_cast<BodyRec*>(ra);
        auto* b = static_cast<BodyRec*>(rb);
        bool aItem = isItem(a), bItem = isItem(b);
        if (aItem == bItem) continue;  // neither, or item on item
        const btCollisionObject* itemObj = aItem ? m->getBody0() : m->getBody1();
        const btBroadphaseProxy* proxy = itemObj->getBroadphaseHandle();
        // A plane is a half-space: once the centre is under it, every ground
        // contact would throw the body back up.
        bool below = proxy && (proxy->m_aabbMin.y() + proxy->m_aabbMax.y()) * 0.5f < hole.groundY;
        BodyRec* ground = aItem ? b : a;
        // Backwards, because Bullet fills a removed slot with the last point; counting up would
        // skip that one.
        for (int p = m->getNumContacts() - 1; p >= 0; --p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // The index on the ground's side picks the compound child, so other colliders of the
            // same body keep their contacts.
            Collider* gc = ground->ColliderAt(aItem ? pt.m_index1 : pt.m_index0);
            if (!gc || !gc->isGround) continue;
            btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            float dx = at.x() - hole.center.x, dz = at.z() - hole.center.y;
            // Points outside the circle stay, so an item partly over the edge is still supported
            // there.
            if (below || dx * dx + dz * dz < r2) m->removeContactPoint(p);
        }
    }
}

// ---- After the step ---------------------------------------------------------

void PhysicsWorldImpl::WriteBack() {
    // The sorted list is cached as plain pointers, so it relies on the flag being raised whenever
    // a rigidbody record comes, goes or changes depth.
    if (_writeOrderDirty) {
        _writeOrder.clear();
        TidyBodies();
        for (auto& r : _bodies)
            if (r->rigidbody) _writeOrder.push_back(r.get());
        // Moving a parent carries its children along, so parents go first and each child's own
        // world pose is set afterwards. Equal depths keep creation order.
        std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                         [](const BodyRec* a, const BodyRec* b) { return a->depth < b->depth; });
        _writeOrderDirty = false;
    }
    // Reading these back refreshes both last and the pose memo, so the next SyncBody does not
    // mistake physics' own write for a move made by game code.
    std::vector<BodyRec*> written;
    for (BodyRec* rec : _writeOrder) {
        if (!rec->inWorld) continue;
        btRigidBody& body = *rec->body;
        // Sleeping bodies have not moved and are skipped. moveApplied lets a kinematic body's
        // requested move reach its Transform.
        bool write = (rec->mode == BodyMode::Dynamic && body.isActive()) || rec->moveApplied;
        if (!write) continue;
        btTransform obj = body.getWorldTransform() * rec->offsetInverse;
        Pose p;
        p.position = ToGlm(obj.getOrigin());
        p.rotation = ToGlm(obj.getRotation());
        GameObject* go = rec->owner();
        if (!p.Finite()) {
            if (!rec->warnedPose) {
                rec->warnedPose = true;
                Log::Warning("Physics body '" + go->name + "' blew up; put back at rest where it was");
            }
            // Recovery uses the last good Transform pose and clears the velocities, which may be
            // non-finite as well. The Transform itself is not written.
            btTransform t = rec->last.Frame() * rec->offset;
            body.setWorldTransform(t);
            body.setInterpolationWorldTransform(t);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        go->transform.SetPosition(p.position);
        go->transform.SetRotation(p.rotation);
        written.push_back(rec);
    }
    // Read back only once every parent has moved.
    for (BodyRec* rec : written) rec->last = rec->pose.Read(rec->owner()->transform);
}

// Finds what each trigger touches now and compares it with the set from the previous step,
// producing enter and exit events but none for lasting contact.
void PhysicsWorldImpl::UpdateTriggers(std::vector<TriggerEvent>& events) {
    btOverlappingPairCache* cache = world->getPairCache();
    btManifoldArray manifolds;
    std::vector<Collider*> now;
    for (auto& g : _ghosts) {
        if (!g->inWorld) continue;
        now.clear();
        btPairCachingGhostObject* ghost = g->ghost.get();
        // This list only says that bounding boxes overlap; the contact points below decide whether
        // the shapes touch.
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            btCollisionObject* other = ghost->getOverlappingObject(i);
            auto* orec = static_cast<PhysicsObjectRec*>(other->getUserPointer());
            if (!orec) continue;
            Collider* single = nullptr;
            const BodyRec* obody = nullptr;
            if (orec->isGhost) {
                auto* og = static_cast<GhostRec*>(orec);
                // One event per trigger pair, from the older trigger.
                if (og->seq < g->seq) continue;
                // Triggers of one Rigidbody do not report each other.
                if (g->attached && og->attached == g->attached) continue;
                single = og->collider;
            } else {
                obody = static_cast<BodyRec*>(orec);
                if (g->attached && obody->rigidbody == g->attached) continue;  // its own body
            }
            btBroadphasePair* pair = cache->findPair(ghost->getBroadphaseHandle(), other->getBroadphaseHandle());
            // Without an algorithm the narrow phase has produced no contacts for this pair.
            if (!pair || !pair->m_algorithm) continue;
            // Bullet appends to the array, so leftovers from the previous pair would be counted
            // for this one.
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int k = 0; k < manifolds.size(); ++k) {
                btPersistentManifold* m = manifolds[k];
                bool ghostFirst = m->getBody0() == ghost;
                for (int p = 0; p < m->getNumContacts(); ++p) {
                    const btManifoldPoint& pt = m->getContactPoint(p);
                    // Bullet also keeps points for shapes that are close but still apart; those
                    // have a positive distance.
                    if (pt.getDistance() > 0) continue;
                    Collider* c = single ? single : obody->ColliderAt(ghostFirst ? pt.m_index1 : pt.m_index0);
                    if (c) now.push_back(c);
                }
            }
        }
        auto bySeq = [](const Collider* a, const Collider* b) { return a->_physSeq < b->_physSeq; };
        // Several points can name the same collider. Sorting lines up the repeats for unique and
        // gives the order the diff needs.
        std::sort(now.begin(), now.end(), bySeq);
        now.erase(std::unique(now.begin(), now.end()), now.end());
        // Diff against the last step, both sorted by seq.
        auto& was = g->inside;
        size_t i = 0, j = 0;
        // A merge of two sorted lists: with 2 and 5 before and 5 and 7 now, 2 exits, 5 moves both
        // indices without an event, and 7 enters.
        while (i < was.size() || j < now.size()) {
            if (j == now.size() || (i < was.size() && bySeq(was[i], now[j]))) {
                events.push_back({Ref<Collider>(g->collider), Ref<Collider>(was[i++]), false});
            } else if (i == was.size() || bySeq(now[j], was[i])) {
                events.push_back({Ref<Collider>(g->collider), Ref<Collider>(now[j++]), true});
            } else {
                ++i, ++j;
            }
        }
        was = now;
    }
}

namespace {

// Calls the components on the collider's object, then those on its Rigidbody's object when that is
// a different one.
void SendTrigger(Collider& self, Collider& other, bool enter) {
    GameObject* targets[2] = {self.gameObject(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && rb->gameObject() != self.gameObject())
        targets[1] = rb->gameObject();
    for (GameObject* go : targets) {
        if (!go) continue;
        // A callback may add or destroy components, so the loop walks a copy made of references
        // and tests each one just before calling it.
        std::vector<Ref<Component>> comps;
        comps.reserve(go->components().size());
        for (auto& c : go->components()) comps.emplace_back(c.get());
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (enter)
                c->OnTriggerEnter(other);
            else
                c->OnTriggerExit(other);
        }
    }
}

}  // namespace

// Tells both sides of each event, the trigger's side first.
void PhysicsWorldImpl::Dispatch(const std::vector<TriggerEvent>& events) {
    for (const TriggerEvent& e : events) {
        Collider* t = e.trigger.get();
        Collider* o = e.other.get();
        // A collider that left the world since the step is forgotten silently.
        if (!t || !o || !t->_rec || !o->_rec) continue;
        SendTrigger(*t, *o, e.enter);
        // The first round of callbacks may have destroyed either collider, so both are looked up
        // again.
        t = e.trigger.get();
        o = e.other.get();
        if (t && o) SendTrigger(*o, *t, e.enter);
    }
}

}  // namespace gp
