/*
 * Turns calls on a rigid body into changes to a BodyState and its Bullet body, which the physics
 * world reads when it steps. Until Awake makes that state, setters only store plain fields, and
 * Awake hands them to the new Bullet body. Afterwards velocities go straight to Bullet, forces add
 * up in pending fields, and changes to mass or centre of mass are queued with the world as a
 * rebuild. Getters that depend on a rebuild apply the queued work first, so even a const call can
 * make the world do work.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/DrawPose.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"

namespace vornak::engine {

using physics_detail::BodyState;
using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
// Bullet treats a mass of zero as a static body, so the floor has to stay above zero.
constexpr float MIN_MASS = 1e-7f;
}

// Defined here, where BodyState is a complete type: the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
Rigidbody::Rigidbody() = default;

// The world must drop its pointer before the state is freed with the members. OnDestroy leaves the
// state in place, so after it ForgetBody is called a second time for the same body.
Rigidbody::~Rigidbody() {
    if (state && world) world->impl->ForgetBody(state.get());
}

void Rigidbody::Awake() {
    if (state) return;
    world = &GetScene()->GetSystem<PhysicsWorld>();
    state = std::make_unique<BodyState>();
    state->owner = this;
    state->transform = GetTransform();
    // Starts on the world's shared empty shape with unit inertia. The null motion state means
    // Bullet does not report poses through one.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &world->impl->emptyShape,
                                                  btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    info.m_restitution = 0.0f;
    state->body = std::make_unique<btRigidBody>(info);
    // Built without Bullet's internal box tree (false) and with no room reserved for children.
    state->compound = std::make_unique<btCompoundShape>(false, 0);
    // Velocities set before Awake take effect here; from now on the getters read Bullet's values
    // instead.
    state->body->setLinearVelocity(ToBt(pendingVelocity));
    state->body->setAngularVelocity(ToBt(pendingAngularVelocity));
    state->body->setUserPointer(&state->rec);
}

void Rigidbody::OnEnable() {
    if (state) world->impl->RegisterBody(state.get());
    // Drawn blended between steps, like everything the simulation moves.
    GetScene()->GetSystem<DrawPoseSystem>().Track(GetTransform());
}

void Rigidbody::OnDisable() {
    if (state) world->impl->UnregisterBody(state.get());
    // FindSystem can give null, in which case there is nothing to untrack.
    if (DrawPoseSystem* d = GetScene()->FindSystem<DrawPoseSystem>()) d->Untrack(GetTransform());
}

void Rigidbody::OnDestroy() {
    if (state) world->impl->ForgetBody(state.get());
}

// Forces given before Awake, while the body is not registered or while it is kinematic are
// dropped, not kept for later.
bool Rigidbody::CanTakeForces() const {
    return state && state->registered && !isKinematic;
}

void Rigidbody::SetIsKinematic(bool value) {
    if (isKinematic == value) return;
    isKinematic = value;
    if (!state) return;
    if (!value) {
        // Whatever speed the kinematic motion implied does not carry over into the simulation.
        state->body->setLinearVelocity(btVector3(0, 0, 0));
        state->body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Forces collected for the simulation are dropped with it, not kept for later.
        state->pendingForce = state->pendingImpulse = state->pendingDeltaV = Vector3(0.0f);
        state->pendingTorque = state->pendingAngularAccel = state->pendingTorqueImpulse =
            state->pendingDeltaW = Vector3(0.0f);
        state->hasPending = false;
    }
    if (!state->registered) return;
    auto& w = *world->impl;
    // Mesh parts change shape (hull or not) with this, and the pair rules change.
    for (auto* p : state->parts) w.QueueResolve(p);
    w.QueueRebuild(state.get());
}

// Bullet does not move a sleeping body, so one that fell asleep in mid-air without gravity would
// keep hanging there if it were not woken here.
void Rigidbody::SetUseGravity(bool value) {
    if (useGravity == value) return;
    useGravity = value;
    if (state && state->registered) {
        world->impl->ApplyBodyProperties(state.get());
        state->body->activate(true);
    }
}

void Rigidbody::SetMass(float value) {
    // Written as a negated comparison so that NaN is caught too. A mass of -5 becomes 1e-7, and
    // setting it again then stops at the equality test without a rebuild.
    if (!(value > 0.0f)) {
        Log::Warningf("Rigidbody on '{}': mass {} must be positive; {} is used", GetGameObject()->Name, value,
                      MIN_MASS);
        value = MIN_MASS;
    }
    if (mass == value) return;
    mass = value;
    if (state && state->registered) world->impl->QueueRebuild(state.get());
}

void Rigidbody::SetDrag(float value) {
    // A negative drag would speed the body up: at a step of 0.02, drag 2 divides the velocity by
    // 1.04, but drag -2 would divide it by 0.96.
    drag = std::max(value, 0.0f);
    if (state) state->dampingStep = -1.0f;
}

void Rigidbody::SetAngularDrag(float value) {
    angularDrag = std::max(value, 0.0f);
    if (state) state->dampingStep = -1.0f;
}

void Rigidbody::SetMaxAngularVelocity(float value) {
    maxAngularVelocity = std::max(value, 0.0f);
}

Vector3 Rigidbody::Velocity() const {
    return state ? FromBt(state->body->getLinearVelocity()) : pendingVelocity;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (!state) {
        pendingVelocity = value;
        return;
    }
    state->body->setLinearVelocity(ToBt(value));
    // Only a non-zero velocity wakes the body, so code that sets zero again and again lets it stay
    // asleep.
    if (state->Simulated() && !isKinematic && value != Vector3(0.0f)) state->body->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
    return state ? FromBt(state->body->getAngularVelocity()) : pendingAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (!state) {
        pendingAngularVelocity = value;
        return;
    }
    state->body->setAngularVelocity(ToBt(value));
    if (state->Simulated() && !isKinematic && value != Vector3(0.0f)) state->body->activate(true);
}

// Bullet's linear velocity is that of the centre of mass, so the arm starts there and not at the
// transform. Spinning at (0, 2, 0), a point at arm (3, 0, 0) gains (0, 0, -6).
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    return Velocity() + glm::cross(AngularVelocity(), worldPoint - WorldCenterOfMass());
}

Vector3 Rigidbody::CenterOfMass() const {
    // A centre set by hand is already in the field; only an automatic one can be out of date while
    // changes are pending.
    if (state && autoCenterOfMass && (state->queued || world->impl->topologyDirty))
        world->impl->ApplyTopology();
    return centerOfMass;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    autoCenterOfMass = false;
    centerOfMass = local;
    if (state && state->registered) world->impl->QueueRebuild(state.get());
}

void Rigidbody::ResetCenterOfMass() {
    autoCenterOfMass = true;
    if (state && state->registered) world->impl->QueueRebuild(state.get());
}

// Rotation and position only: the centre is kept unscaled, so applying the transform's scale as
// well would misplace it.
Vector3 Rigidbody::WorldCenterOfMass() const {
    return Position() + Rotation() * CenterOfMass();
}

Vector3 Rigidbody::InertiaTensor() const {
    if (!state) return Vector3(1.0f);
    if (state->queued || world->impl->topologyDirty) world->impl->ApplyTopology();
    return state->inertia;
}

// Pending topology is applied first so that the sum covers the current parts. Parts of volume 2
// and 0.5 at density 4 give a mass of 10. Before Awake or while unregistered, a valid density is
// ignored without a warning.
void Rigidbody::SetDensity(float density) {
    if (!(density > 0.0f)) {
        Log::Warningf("Rigidbody on '{}': density {} must be positive; the mass is unchanged",
                      GetGameObject()->Name, density);
        return;
    }
    if (!state || !state->registered) return;
    world->impl->ApplyTopology();
    float volume = 0.0f;
    for (auto* p : state->parts) volume += p->volume;
    if (volume > 0.0f) SetMass(density * volume);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    if (state) world->impl->ApplyFactors(state.get());
}

Vector3 Rigidbody::Position() const {
    return GetTransform()->Position();
}
Quaternion Rigidbody::Rotation() const {
    return GetTransform()->Rotation();
}

// Topology is brought up to date before Simulated() is asked, as the answer picks between moving
// the transform at once and storing a target. A second call before the step replaces the first
// target.
void Rigidbody::MovePosition(const Vector3& position) {
    if (!state || !state->registered) return;
    world->impl->ApplyTopology();
    if (!state->Simulated()) {
        // Nothing in the simulation to sweep: only the transform moves.
        GetTransform()->SetPosition(position);
        return;
    }
    state->hasMovePosition = true;
    state->movePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (!state || !state->registered) return;
    world->impl->ApplyTopology();
    if (!state->Simulated()) {
        GetTransform()->SetRotation(rotation);
        return;
    }
    state->hasMoveRotation = true;
    // Multiplied rotations drift away from unit length, so the target is normalised before it is
    // stored.
    state->moveRotation = glm::normalize(rotation);
}

// Speeds are cleared because Bullet keeps them on a sleeping body, which would move on with them
// once woken. Forces already collected stay pending.
void Rigidbody::Sleep() {
    if (!state || !state->Simulated() || isKinematic) return;
    state->body->setLinearVelocity(btVector3(0, 0, 0));
    state->body->setAngularVelocity(btVector3(0, 0, 0));
    state->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // Passing true forces activation, since Bullet otherwise ignores the call for kinematic
    // bodies.
    if (state && state->Simulated()) state->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state && state->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!CanTakeForces()) return;
    BodyState& b = *state;
    switch (mode) {
        case ForceMode::Force:
            b.pendingForce += force;
            break;
        case ForceMode::Acceleration:
            // Converted with the mass at the time of the call: 10 at mass 2 adds a force of 20,
            // and a later SetMass does not change what was added.
            b.pendingForce += force * mass;
            break;
        case ForceMode::Impulse:
            b.pendingImpulse += force;
            break;
        case ForceMode::VelocityChange:
            b.pendingDeltaV += force;
            break;
    }
    b.hasPending = true;
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
    AddForce(Rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CanTakeForces()) return;
    BodyState& b = *state;
    switch (mode) {
        case ForceMode::Force:
            b.pendingTorque += torque;
            break;
        case ForceMode::Acceleration:
            // Kept in its own sum, unlike in AddForce: turning it into a torque takes the inertia,
            // which differs by axis, and not just the mass.
            b.pendingAngularAccel += torque;
            break;
        case ForceMode::Impulse:
            b.pendingTorqueImpulse += torque;
            break;
        case ForceMode::VelocityChange:
            b.pendingDeltaW += torque;
            break;
    }
    b.hasPending = true;
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPosition, ForceMode mode) {
    if (!CanTakeForces()) return;
    AddForce(force, mode);
    // The torque is arm x force about the centre of mass: a force (0, 0, 5) at arm (1, 0, 0) adds
    // (0, -5, 0). A force through the centre adds none.
    AddTorque(glm::cross(worldPosition - WorldCenterOfMass(), force), mode);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!CanTakeForces()) return;
    const Vector3 com = WorldCenterOfMass();
    const float distance = glm::length(com - centre);
    if (radius > 0.0f && distance > radius) return;
    // Falloff uses the distance to the real centre, so upwardsModifier changes only the direction.
    // Force 100 with radius 10 at distance 4 gives 0.6, a push of 60.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    Vector3 dir = com - (centre - Vector3(0.0f, upwardsModifier, 0.0f));
    const float len = glm::length(dir);
    // With the body right on the origin of the push there is no direction to normalise, so it goes
    // straight up.
    dir = len > 1e-6f ? dir / len : Vector3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (force * falloff), mode);
}

}  // namespace vornak::engine
