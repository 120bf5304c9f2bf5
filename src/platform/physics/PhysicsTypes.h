#pragma once
// Value types of the physics layer: hits, contacts and the small enumerations that rigid bodies
// and queries take. Bounds and Ray come from the core (shared with the renderer).

#include <cstdint>

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

namespace vornak::engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           // continuous, newtons: scaled by the step and divided by the mass
    Acceleration,    // continuous, ignores the mass
    Impulse,         // instant, divided by the mass
    VelocityChange,  // instant, ignores the mass
};

// Whether a query reports trigger colliders. UseGlobal follows PhysicsWorld::QueriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// World-axis locks of a rigid body.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// One hit of a ray or sweep. `distance` is measured from the query's origin along its direction.
struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;

    Rigidbody* GetRigidbody() const;
    Transform* GetTransform() const;
};

// A point of a solid contact, seen from the receiving collider: the normal points from the other
// collider towards this one.
struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter/Stay/Exit receive. Everything refers to the other side. The contact array
// lives only for the duration of the call; copy what must be kept. Exit carries no contacts, and
// its collider and rigidbody are null when that object was destroyed.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    const ContactPoint* contacts = nullptr;
    int contactCount = 0;
    // Velocity of the other body relative to this one, as they were before the step.
    Vector3 relativeVelocity{0.0f};
    // Total impulse the solver applied to this side to resolve the contact.
    Vector3 impulse{0.0f};

    const ContactPoint& GetContact(int i) const { return contacts[i]; }
    Transform* GetTransform() const;
};

}  // namespace vornak::engine
