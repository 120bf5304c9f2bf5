#pragma once
// The base of the collision shapes. A collider joins the physics world of its scene while it is
// enabled on an active object. It belongs to the nearest Rigidbody on its own object or its
// parents; with none it is a static collider. Triggers report overlaps instead of colliding.
// Shapes follow the transform's lossy (world) scale.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;

namespace vornak::engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);
    // Offset of the shape in the object's local space (scaled with the object).
    const Vector3& Center() const { return center; }
    void SetCenter(const Vector3& value);

    // The body this collider moves with, or null for a static collider (or one not in the world).
    Rigidbody* AttachedRigidbody() const;
    // World-space box around the shape; empty (all zero) while the collider is not in the world.
    Bounds WorldBounds() const;
    PhysicsWorld* World() const { return world; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider();
    // Tells the world that the shape parameters changed; the shape is rebuilt before the next
    // step or query.
    void ShapeChanged();

    // Shape at the given lossy scale, with its origin at the collider's centre. `onDynamicBody`
    // tells that the collider is a solid part of a non-kinematic body. Null when the parameters
    // make no usable shape.
    virtual btCollisionShape* CreateShape(const Vector3& scale, bool onDynamicBody) const = 0;
    // Volume at the given scale (for mass distribution) and the centroid relative to the centre.
    virtual float Volume(const Vector3& scale) const = 0;
    virtual Vector3 Centroid(const Vector3& /*scale*/) const { return Vector3(0.0f); }

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    bool isTrigger = false;
    Vector3 center{0.0f};
    PhysicsWorld* world = nullptr;
    std::unique_ptr<physics_detail::ColliderState> state;
};

}  // namespace vornak::engine
