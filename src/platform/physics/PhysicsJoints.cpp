// Joint records: built once both bodies exist, dropped and rebuilt with
// their bodies, broken by Bullet's impulse threshold.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace gp {

namespace {

// Shortest rotation taking unit vector a to unit vector b.
glm::quat FromTo(const glm::vec3& a, const glm::vec3& b) {
    // The dot product is the cosine of the angle. Near -1 the general formula below would
    // normalise a zero quaternion, because 1 + d and the cross product both vanish, so a half turn
    // about an axis perpendicular to a is returned instead.
    float d = glm::dot(a, b);
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(0, 1, 0), a);
        // When a lies along Y the first cross product is zero; crossing with Z then gives a usable
        // axis.
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(glm::vec3(0, 0, 1), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    glm::vec3 c = glm::cross(a, b);
    // Half-angle form, no trigonometry: a = (1,0,0), b = (0,1,0) gives d = 0 and c = (0,0,1), and
    // (1,0,0,1) normalises to 90 degrees about Z.
    return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

}  // namespace

// While the step holds the lock the call is queued. The queued copy checks again, because by then
// the joint may be gone, disabled or already registered.
void PhysicsWorldImpl::AddJoint(Joint* j) {
    if (locked && Deferred([this, r = Ref<Joint>(j)] {
            if (r && r->isActiveAndEnabled() && !r->_rec) AddJoint(r.get());
        }))
        return;
    auto rec = std::make_unique<JointRec>();
    rec->joint = j;
    rec->seq = ++_seq;
    j->_rec = rec.get();
    j->_world = this;
    _joints.push_back(std::move(rec));
    _jointsDirty = true;
}

void PhysicsWorldImpl::RemoveJoint(Joint* j) {
    if (locked && Deferred([this, r = Ref<Joint>(j)] {
            if (r && r->_rec) RemoveJoint(r.get());
        }))
        return;
    JointRec* rec = j->_rec;
    if (!rec) return;
    // The constraint has to leave Bullet before the record that owns it is erased.
    DropConstraint(*rec);
    _joints.erase(std::find_if(_joints.begin(), _joints.end(), [&](auto& p) { return p.get() == rec; }));
    j->_rec = nullptr;
    j->_world = nullptr;
}

// Bullet's world holds a plain pointer, so removal comes before the reset. localA, localB and
// haveFrames survive, and a rebuilt joint therefore gets the same frames.
void PhysicsWorldImpl::DropConstraint(JointRec& j) {
    if (!j.constraint) return;
    world->removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = nullptr;
}

// A constraint refers to its bodies, so it must not outlive either one. The dirty flag asks for a
// later BuildJoints pass to recreate it.
void PhysicsWorldImpl::DropJointsOf(btRigidBody* body) {
    for (auto& j : _joints)
        if (j->constraint && (j->bodyA == body || j->bodyB == body)) {
            DropConstraint(*j);
            _jointsDirty = true;
        }
}

// A joint whose bodies are not ready is left unbuilt and does not raise the flag again; some later
// change has to.
void PhysicsWorldImpl::BuildJoints() {
    _jointsDirty = false;
    for (auto& j : _joints)
        if (!j->constraint && !j->joint->_broken) BuildJoint(*j);
}

void PhysicsWorldImpl::BuildJoint(JointRec& j) {
    Joint& joint = *j.joint;
    Rigidbody* a = joint.GetComponent<Rigidbody>();
    if (!a) {
        if (!j.warned) {
            j.warned = true;
            Log::Warning("Joint on '" + joint.gameObject()->name + "' needs a Rigidbody on its object");
        }
        return;
    }
    Rigidbody* b = joint.connectedBody.get();
    // Without this test a null partner would read as "joined to the world" and pin the body in
    // place.
    if (j.hadConnectedBody && !b) return;  // its partner is gone: the joint stays idle
    if (b == a) {
        if (!j.warned) {
            j.warned = true;
            Log::Warning("Joint on '" + joint.gameObject()->name + "' is connected to its own body");
        }
        return;
    }
    BodyRec* ra = a->_rec;
    BodyRec* rb = b ? b->_rec : nullptr;
    // A dirty body still awaits its rebuild, so its offset and Bullet object cannot be relied on
    // yet.
    if (!ra || ra->dirty || !ra->inWorld) return;
    if (b && (!rb || rb->dirty || !rb->inWorld)) return;

    // Frames are captured once, from the poses at the first build. Later rebuilds reuse them, so
    // bodies that have moved since do not redefine the joint.
    if (!j.haveFrames) {
        Pose pa = ReadPose(a->transform());
        glm::vec3 anchorW = a->transform().TransformPoint(joint.anchor);
        glm::vec3 axisW = pa.rotation * joint.axis;
        float len = glm::length(axisW);
        if (!std::isfinite(len) || len < 1e-6f || !std::isfinite(anchorW.x + anchorW.y + anchorW.z)) {
            if (!j.warned) {
                j.warned = true;
                Log::Warning("Joint on '" + joint.gameObject()->name + "' has a zero or non-finite axis or anchor");
            }
            axisW = pa.rotation * glm::vec3(1, 0, 0);
            len = 1.0f;
            if (!std::isfinite(anchorW.x + anchorW.y + anchorW.z)) anchorW = pa.position;
        }
        // The joint frame's X axis is the joint's axis.
        glm::quat q = FromTo(glm::vec3(1, 0, 0), axisW / len);
        btTransform jointWorld(ToBt(q), ToBt(anchorW));
        j.localA = pa.Frame().inverse() * jointWorld;
        btTransform jointB = jointWorld;
        // With auto-configure the shared anchor is written back to connectedAnchor. Otherwise only
        // the origin of B's frame moves there, and the two anchors may start apart.
        if (b) {
            if (joint.autoConfigureConnectedAnchor)
                joint.connectedAnchor = b->transform().InverseTransformPoint(anchorW);
            else
                jointB.setOrigin(ToBt(b->transform().TransformPoint(joint.connectedAnchor)));
            j.localB = ReadPose(b->transform()).Frame().inverse() * jointB;
            j.hadConnectedBody = true;
        } else {
            if (joint.autoConfigureConnectedAnchor)
                joint.connectedAnchor = anchorW;
            else
                jointB.setOrigin(ToBt(joint.connectedAnchor));
            j.localB = jointB;
        }
        j.haveFrames = true;
    }

    JointFrames f;
    f.bodyA = ra->body.get();
    // From the object's frame into Bullet's: with an offset of (0, 0.5, 0) and no rotation, an
    // anchor at (0, 1, 0) becomes (0, 0.5, 0).
    f.frameA = ra->offsetInverse * j.localA;
    if (rb) {
        f.bodyB = rb->body.get();
        f.frameB = rb->offsetInverse * j.localB;
    } else {
        f.bodyB = &btTypedConstraint::getFixedBody();
        f.frameB = j.localB;
    }
    btTypedConstraint* c = joint.CreateConstraint(f);
    if (!c) return;
    j.constraint.reset(c);
    // Bullet compares impulses, so the force is multiplied by the step: 100 at 0.02 s gives 2. An
    // infinite force leaves Bullet's default threshold alone.
    if (std::isfinite(joint.breakForce))
        c->setBreakingImpulseThreshold(std::max(joint.breakForce, 0.0f) * Time::fixedDeltaTime());
    world->addConstraint(c, !joint.enableCollision);
    j.bodyA = f.bodyA;
    // Null for a world joint, although the constraint itself uses Bullet's fixed body.
    j.bodyB = rb ? f.bodyB : nullptr;
}

// Bullet disables a constraint that passes its threshold. Setting _broken stops BuildJoints from
// reviving it before Step destroys the component.
void PhysicsWorldImpl::CheckBrokenJoints(std::vector<Ref<Joint>>& broken) {
    for (auto& j : _joints)
        if (j->constraint && !j->constraint->isEnabled()) {
            DropConstraint(*j);
            j->joint->_broken = true;
            broken.emplace_back(j->joint);
        }
}

// ---- Components -------------------------------------------------------------

Joint::~Joint() {
    // RemoveJoint clears both fields, so a joint it has already taken out is not removed twice.
    if (_world && _rec) _world->RemoveJoint(this);
}

void Joint::OnEnable() {
    if (PhysicsWorld::current) PhysicsWorld::current->impl().AddJoint(this);
}

void Joint::OnDisable() {
    if (_world && _rec) _world->RemoveJoint(this);
}

}  // namespace gp
