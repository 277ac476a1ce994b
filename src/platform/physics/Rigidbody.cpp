/*
 * Keeps a body's settings in plain fields and mirrors them into a Bullet body whenever the object
 * belongs to a world. Setters store the value first, then tell the world through RigidbodyChanged.
 * Getters read Bullet only while the record is in the world and not dirty, and otherwise fall back
 * on the stored fields or the Transform. Forces and velocity changes obtain their body from
 * ReadyBody and do nothing to the simulation when it returns null. Only the world implementation,
 * a friend, assigns _world and _rec.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace gp {

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// One sum is enough: a NaN or infinity in one component carries through it, and opposite
// infinities add up to NaN.
bool Finite(const glm::quat& q) { return std::isfinite(q.x + q.y + q.z + q.w); }

}  // namespace

// Covers a body destroyed while still registered; the test on both pointers makes this a no-op
// when it belongs to no world.
Rigidbody::~Rigidbody() {
    if (_world && _rec) _world->RemoveRigidbody(this);
}

// Joins only the world that is current at this moment. Without one the body stays detached, and
// the setters merely store their values.
void Rigidbody::OnEnable() {
    if (PhysicsWorld::current) PhysicsWorld::current->impl().AddRigidbody(this);
}

void Rigidbody::OnDisable() {
    if (_world && _rec) _world->RemoveRigidbody(this);
}

// One flag serves all the setters, so a body logs only its first bad input, even if later ones are
// of another kind.
bool Rigidbody::WarnBadInput(const char* what) {
    if (!_warnedInput) {
        _warnedInput = true;
        Log::Warning(std::string("Rigidbody on '") + (gameObject() ? gameObject()->name : "?") + "': ignoring " +
                     what);
    }
    return true;
}

void Rigidbody::SetMass(float mass) {
    // The finiteness test is needed besides the comparison, because NaN <= 0 is false and would
    // pass.
    if (!std::isfinite(mass) || mass <= 0) {
        WarnBadInput("a mass that is not positive and finite");
        return;
    }
    if (mass == _mass) return;
    _mass = mass;
    if (_world && _rec) _world->RigidbodyChanged(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == _isKinematic) return;
    _isKinematic = kinematic;
    if (_world && _rec) _world->RigidbodyChanged(this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == _useGravity) return;
    _useGravity = use;
    if (_world && _rec) _world->RigidbodyChanged(this);
}

void Rigidbody::SetDrag(float drag) {
    // Zero is accepted and means no damping. Unlike SetMass, an unchanged value still notifies the
    // world.
    if (!std::isfinite(drag) || drag < 0) {
        WarnBadInput("a negative or non-finite drag");
        return;
    }
    _drag = drag;
    if (_world && _rec) _world->RigidbodyChanged(this);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        WarnBadInput("a negative or non-finite angular drag");
        return;
    }
    _angularDrag = drag;
    if (_world && _rec) _world->RigidbodyChanged(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    if (_world && _rec) _world->RigidbodyChanged(this);
}

glm::vec3 Rigidbody::velocity() const {
    // A dirty record may hold a body that lags behind the fields, so the stored velocity is the
    // better answer until it is current again.
    if (_rec && _rec->inWorld && !_rec->dirty) return ToGlm(_rec->body->getLinearVelocity());
    return _isKinematic ? glm::vec3(0.0f) : _velocity;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (_rec && _rec->inWorld && !_rec->dirty) return ToGlm(_rec->body->getAngularVelocity());
    return _isKinematic ? glm::vec3(0.0f) : _angularVelocity;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!Finite(v)) {
        WarnBadInput("a non-finite velocity");
        return;
    }
    // Stored before the early return, so the value survives while there is no body to receive it.
    _velocity = v;
    if (_isKinematic || !_world) return;
    if (btRigidBody* b = _world->ReadyBody(this)) {
        // The linear factor scales each axis: with (1, 0, 1), a velocity of (2, 5, 0) becomes (2,
        // 0, 0), so a locked axis stays still.
        b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
        // Bullet does not integrate a sleeping body, so a new velocity must wake it. Zero does
        // not, which lets a resting body be stopped repeatedly and stay asleep.
        if (v != glm::vec3(0.0f)) b->activate(true);
    }
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!Finite(w)) {
        WarnBadInput("a non-finite angular velocity");
        return;
    }
    _angularVelocity = w;
    if (_isKinematic || !_world) return;
    if (btRigidBody* b = _world->ReadyBody(this)) {
        b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
        if (w != glm::vec3(0.0f)) b->activate(true);
    }
}

glm::vec3 Rigidbody::position() const {
    // Undoes the shift between the object's origin and the body's frame. If the frame sits 1 above
    // the origin, offsetInverse has origin (0, -1, 0), and an unrotated body at (0, 3, 0) gives
    // (0, 2, 0). Transforming that one point avoids multiplying the whole matrices.
    if (_rec && _rec->inWorld && !_rec->dirty)
        return ToGlm(_rec->body->getWorldTransform()(_rec->offsetInverse.getOrigin()));  // the product's origin
    return transform().position();
}

glm::quat Rigidbody::rotation() const {
    if (_rec && _rec->inWorld && !_rec->dirty)
        return ToGlm((_rec->body->getWorldTransform() * _rec->offsetInverse).getRotation());
    return transform().rotation();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        WarnBadInput("a non-finite force");
        return;
    }
    if (_isKinematic || !_world) return;
    btRigidBody* b = _world->ReadyBody(this);
    if (!b) return;
    btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    // Bullet divides by the mass again: an acceleration of 3 on a mass of 2 is applied as a force
    // of 6 and yields 3.
    case ForceMode::Acceleration: b->applyCentralForce(f * _mass); break;
    // An impulse alters the velocity at once, while the forces above accumulate until the
    // simulation step uses them.
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(f * _mass); break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        WarnBadInput("a non-finite torque");
        return;
    }
    if (_isKinematic || !_world) return;
    btRigidBody* b = _world->ReadyBody(this);
    if (!b) return;
    btVector3 t = ToBt(torque);
    // The inertia tensor turns an angular acceleration into a torque.
    btMatrix3x3 inertia = b->getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Acceleration: b->applyTorque(inertia * t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    // Written straight to the velocity, so the angular factor has to be applied here; Bullet's
    // torque calls apply it themselves.
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
    }
    b->activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!Finite(position)) {
        WarnBadInput("a non-finite MovePosition");
        return;
    }
    _movePosition = position;
    _hasMovePosition = true;
    if (!_world || !_rec) transform().SetPosition(position);  // nothing simulates it
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    // The limit is on the squared length, so quaternions shorter than about 1e-6 are refused
    // before normalize would divide by almost nothing.
    if (!Finite(rotation) || glm::dot(rotation, rotation) < 1e-12f) {
        WarnBadInput("a non-finite or zero MoveRotation");
        return;
    }
    _moveRotation = glm::normalize(rotation);
    _hasMoveRotation = true;
    if (!_world || !_rec) transform().SetRotation(_moveRotation);
}

void Rigidbody::Sleep() {
    if (!_world) return;
    if (btRigidBody* b = _world->ReadyBody(this)) {
        // Velocities are cleared first, or the body would resume its old motion when woken.
        // forceActivationState sets the state unconditionally, whereas setActivationState is
        // ignored on a body whose deactivation is disabled.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (!_world) return;
    if (btRigidBody* b = _world->ReadyBody(this)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // Without an up-to-date body in the world the answer is false, so a detached body counts as
    // awake.
    if (_rec && _rec->inWorld && !_rec->dirty) return !_rec->body->isActive();
    return false;
}

}  // namespace gp
