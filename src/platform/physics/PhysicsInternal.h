#pragma once
// Private to the physics layer: the records behind each component and the
// world's implementation over Bullet.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletIncludes.h"
#include "platform/physics/PhysicsTypes.h"

namespace gp {

class Collider;
class GameObject;
class Joint;
class PhysicsWorld;
class Rigidbody;
class Transform;

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// World pose of a Transform.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    bool operator==(const Pose& o) const {
        return position == o.position && rotation == o.rotation && scale == o.scale;
    }
    bool SameScale(const Pose& o) const { return scale == o.scale; }
    bool Finite() const;
    btTransform Frame() const { return btTransform(ToBt(rotation), ToBt(position)); }
};
Pose ReadPose(const Transform& t);

// ReadPose remembered: while the transform and every ancestor hold the very
// same local values under the same parents, the world pose is the one read
// last time. A resting item costs a short compare, not three walks of 4x4
// products.
class PoseMemo {
public:
    Pose Read(const Transform& t);
    // True while the pose read last is still the transform's pose.
    bool Holds(const Transform& t) const { return _stamp.Holds(t); }

private:
    TransformChainStamp _stamp;
    Pose _pose;
};

enum class BodyMode { Static, Kinematic, Dynamic };

// User pointer of every Bullet object we create.
struct PhysicsObjectRec {
    explicit PhysicsObjectRec(bool ghost) : isGhost(ghost) {}
    virtual ~PhysicsObjectRec() = default;
    const bool isGhost;
    uint64_t seq = 0;      // creation order: Bullet sees objects in this order
    int layer = 0;         // layer as of the last sync
    bool inWorld = false;
    bool dirty = true;     // shape, mode or membership changed: rebuild before the next step
    size_t dirtySlot = 0;  // index in the world's dirty list, while dirty
    bool warnedPose = false;
    size_t slot = 0;       // index in the world's list, while in it
    Pose last;             // Transform pose at the last sync or write-back
    PoseMemo pose;         // the owner's world pose, read again only when its chain changed
    btTransform offset = btTransform::getIdentity();  // Bullet frame inside the owner's (unscaled) frame
    btTransform offsetInverse = btTransform::getIdentity();  // kept with it: read back every step
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
};

// A Rigidbody with its colliders, or one static collider.
struct BodyRec : PhysicsObjectRec {
    BodyRec() : PhysicsObjectRec(false) {}
    Rigidbody* rigidbody = nullptr;
    GameObject* rigidOwner = nullptr;  // the rigidbody's object: each step's sync need not touch the component
    std::vector<Collider*> colliders;  // solid, by seq; compound child i is colliders[i]
    std::unique_ptr<btRigidBody> body;
    BodyMode mode = BodyMode::Static;
    int depth = 0;              // hierarchy depth: parents write back before children
    bool moveApplied = false;   // MovePosition/MoveRotation taken this step
    GameObject* owner() const;
    Collider* ColliderAt(int childIndex) const;
};

// One trigger collider as a ghost object.
struct GhostRec : PhysicsObjectRec {
    GhostRec() : PhysicsObjectRec(true) {}
    Collider* collider = nullptr;
    Rigidbody* attached = nullptr;
    std::unique_ptr<btPairCachingGhostObject> ghost;
    std::vector<Collider*> inside;  // overlapping colliders, by seq
};

struct JointFrames {
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;  // null: joined to the world
    btTransform frameA;            // in bodyA's Bullet frame
    btTransform frameB;            // in bodyB's Bullet frame (world frame when no bodyB)
};

struct JointRec {
    Joint* joint = nullptr;
    uint64_t seq = 0;
    bool dirty = true;
    bool haveFrames = false;
    bool hadConnectedBody = false;
    bool warned = false;
    btTransform localA;  // joint frame in A's object frame (unscaled)
    btTransform localB;  // in B's object frame, or world
    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody* bodyA = nullptr;
    btRigidBody* bodyB = nullptr;
};

class PhysicsWorldImpl;

// Runs the hole's contact pruning right after Bullet's narrow phase, before
// islands are built and contacts solved.
class HoleAwareWorld : public btDiscreteDynamicsWorld {
public:
    HoleAwareWorld(PhysicsWorldImpl& impl, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                   btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, b, s, c), _impl(impl) {}
    void performDiscreteCollisionDetection() override;
    // As Bullet's, but each moving body keeps its slot in the list of moving
    // bodies (in its third user index), so removing one is O(1) instead of a
    // search; the list ends up in the very same order.
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

private:
    PhysicsWorldImpl& _impl;
};

class PhysicsWorldImpl {
public:
    explicit PhysicsWorldImpl(PhysicsWorld& owner);
    ~PhysicsWorldImpl();

    // Component registration.
    void AddRigidbody(Rigidbody* rb);
    void RemoveRigidbody(Rigidbody* rb);
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderChanged(Collider* c);       // geometry
    void ColliderTriggerChanged(Collider* c);
    void RigidbodyChanged(Rigidbody* rb);    // mode or mass: rebuild
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    // Builds the body now if it is pending; null when it cannot exist yet.
    btRigidBody* ReadyBody(Rigidbody* rb);
    Rigidbody* FindBodyFor(const Collider* c) const;

    void Step(float dt);
    void FlushPending();

    // Queries.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                 std::vector<RaycastHit>* all, RaycastHit* closest);
    std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, int layerMask);

    // Hole and filtering, called from inside Bullet.
    void PruneHoleContacts();
    bool ShouldPair(const PhysicsObjectRec& a, const PhysicsObjectRec& b) const;
    void SetLayerPair(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const { return (_collides[a & 31] >> (b & 31)) & 1u; }

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<HoleAwareWorld> world;
    std::unique_ptr<btGhostPairCallback> ghostCallback;
    std::unique_ptr<btOverlapFilterCallback> filter;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    struct Hole {
        bool active = false;
        glm::vec2 center{0.0f};
        float radius = 0.0f;
        float groundY = 0.0f;
    } hole;
    bool queriesHitTriggers = true;
    bool locked = false;
    double simulationSeconds = 0;
    double refitSeconds = 0;  // of moved static colliders, outside the step
    long long simulationSteps = 0;

private:
    struct TriggerEvent {
        Ref<Collider> trigger;
        Ref<Collider> other;
        bool enter;
    };

    BodyRec* NewBody();
    void DestroyBody(BodyRec* rec);
    void DestroyGhost(GhostRec* rec);
    void AttachCollider(Collider* c);
    void DetachCollider(Collider* c);
    void MarkDirty(PhysicsObjectRec* rec);
    void Unlist(PhysicsObjectRec* rec);  // off the dirty list, O(1)
    void Build(PhysicsObjectRec* rec);
    void BuildBody(BodyRec* rec);
    void BuildGhost(GhostRec* rec);
    void RemoveFromWorld(PhysicsObjectRec* rec);
    void DropJointsOf(btRigidBody* body);
    void BuildJoints();
    void BuildJoint(JointRec& j);
    void DropConstraint(JointRec& j);
    void SyncFromTransforms();
    void SyncBody(BodyRec& rec);
    void RefitMovedStatic(btRigidBody& body);
    void SyncGhost(GhostRec& rec);
    void WakeBodiesInHole();
    void WriteBack();
    void UpdateTriggers(std::vector<TriggerEvent>& events);
    void CheckBrokenJoints(std::vector<Ref<Joint>>& broken);
    void Dispatch(const std::vector<TriggerEvent>& events);
    void Forget(Collider* c);  // drop from every trigger's overlap set
    // True when locked: op runs after the step. Callers test `locked` first,
    // so the common path builds no closure (one allocation per body otherwise).
    bool Deferred(std::function<void()> op);
    std::unique_ptr<btCollisionShape> MakeShape(Collider& c, const glm::vec3& scale, glm::vec3& scaledCenter);
    btTransform ColliderFrameIn(const Pose& ownerPose, const Pose& colliderPose, const glm::vec3& scaledCenter) const;

    uint64_t _seq = 0;
    std::vector<std::unique_ptr<BodyRec>> _bodies;  // creation order; null where one died since the last tidy
    bool _bodyHoles = false;
    void TidyBodies();  // drops the null slots, keeping the order: call before walking _bodies
    std::vector<std::unique_ptr<GhostRec>> _ghosts;  // creation order
    std::vector<std::unique_ptr<JointRec>> _joints;  // creation order
    std::vector<PhysicsObjectRec*> _dirty;
    std::vector<BodyRec*> _writeOrder;  // rigidbodies by (depth, seq)
    bool _writeOrderDirty = true;
    bool _jointsDirty = false;
    std::vector<std::function<void()>> _afterStep;
    std::array<uint32_t, 32> _collides;
};

}  // namespace gp
