#pragma once
// A rigid body: the solid colliders on its object and on children without a body of their own
// move with it. Non-kinematic bodies are simulated and write their pose back to the transform
// after each step; kinematic bodies follow their transform (or MovePosition/MoveRotation).
// Forces and impulses are collected and applied at the next physics step, so reading the velocity
// right after AddForce still gives the old value.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace vornak::engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    bool IsKinematic() const { return isKinematic; }
    void SetIsKinematic(bool value);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool value);
    // Kilograms (default 1). Values at or below zero are raised to a tiny positive mass.
    float Mass() const { return mass; }
    void SetMass(float value);
    // Linear drag (default 0) and angular drag (default 0.05): each step the velocity is divided
    // by (1 + drag * dt).
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    // Radians per second (default 7); faster spins are clamped.
    float MaxAngularVelocity() const { return maxAngularVelocity; }
    void SetMaxAngularVelocity(float value);

    Vector3 Velocity() const;
    void SetVelocity(const Vector3& value);
    // World space, radians per second.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(const Vector3& value);
    // Velocity of a world point moving with the body.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Centre of mass in the body's rotated (unscaled) frame, relative to the transform's position.
    // Worked out from the solid colliders' volumes until set; ResetCenterOfMass goes back to that.
    Vector3 CenterOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 WorldCenterOfMass() const;
    // Diagonal inertia about the centre of mass, in the body's frame.
    Vector3 InertiaTensor() const;
    // Mass = density x the volume of the solid colliders (no change without solid colliders).
    void SetDensity(float density);

    RigidbodyConstraints Constraints() const { return constraints; }
    void SetConstraints(RigidbodyConstraints value);

    // The body's pose (the transform's, kept in step with it).
    Vector3 Position() const;
    Quaternion Rotation() const;
    // Kinematic: moves there during the next step, pushing what it meets. Non-kinematic: a
    // teleport at the next step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPosition,
                            ForceMode mode = ForceMode::Force);
    // A push away from `centre`, applied at the centre of mass: full `force` at the centre falling
    // linearly to nothing at `radius` (a radius of 0 gives the full force everywhere; beyond the
    // radius nothing happens). A non-zero `upwardsModifier` takes the direction from a point that
    // far below the centre, throwing things upwards.
    void AddExplosionForce(float force, const Vector3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    PhysicsWorld* World() const { return world; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    bool CanTakeForces() const;

    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool autoCenterOfMass = true;
    Vector3 centerOfMass{0.0f};
    Vector3 pendingVelocity{0.0f};  // set before the body exists
    Vector3 pendingAngularVelocity{0.0f};
    PhysicsWorld* world = nullptr;
    std::unique_ptr<physics_detail::BodyState> state;
};

}  // namespace vornak::engine
