#pragma once
// The physics world of a scene (scene.GetSystem<PhysicsWorld>()), on Bullet.
//
// Once per engine fixed step it: brings colliders and bodies up to date with the transforms that
// moved (Transform::PoseVersion tells which), applies the forces collected since the last step,
// advances the simulation by exactly one step of Time::fixedDeltaTime, writes simulated bodies back
// to their transforms, and then delivers contacts in a fixed order: pairs sorted by the colliders'
// registration order, each pair first to the lower collider's object (and its body's object),
// then to the other's. Solid contacts need a non-kinematic body on one side; trigger contacts need
// a body (kinematic or not) on one side. A collider that is disabled or destroyed while touching
// something gets its exit events at the next step.
//
// Queries never allocate. With AutoSyncTransforms on (the default) they first catch up with moved
// transforms, so a probe in FixedUpdate sees the tower as the last Update left it.

#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsTypes.h"

namespace vornak::engine {

class Collider;
namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld final : public SceneSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the current scene, or null without one.
    static PhysicsWorld* Current();

    void OnFixedStep() override;
    // One step of `dt` seconds, as OnFixedStep does (for tools and benchmarks).
    void Simulate(float dt);

    Vector3 Gravity() const;
    void SetGravity(const Vector3& value);

    // The layer collision matrix (all pairs collide at first). Applies to contacts, not queries.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    bool QueriesHitTriggers() const;
    void SetQueriesHitTriggers(bool value);
    bool AutoSyncTransforms() const;
    void SetAutoSyncTransforms(bool value);
    // Brings the world up to date with the transforms now (also done before every step).
    void SyncTransforms();

    // Nearest hit along a ray. `maxDistance` may be infinite (it is cut to 100000 units).
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = INFINITY, int layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY,
                 int layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every collider along a ray (one hit each, the nearest), nearest first, into the caller's
    // buffer. Returns how many were written; when there are more than `capacity`, the nearest are
    // kept.
    int RaycastAll(const Vector3& origin, const Vector3& direction, RaycastHit* results, int capacity,
                   float maxDistance = INFINITY, int layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int RaycastAll(const Ray& ray, RaycastHit* results, int capacity, float maxDistance = INFINITY,
                   int layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return RaycastAll(ray.origin, ray.direction, results, capacity, maxDistance, layerMask, triggers);
    }
    // Nearest hit of a sphere swept along a ray. Colliders the sphere already overlaps at the
    // origin are not reported.
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance = INFINITY, int layerMask = LayerMask::DEFAULT_RAYCAST_LAYERS,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders touching a capsule (the segment p0..p1 grown by `radius`), a sphere or a box,
    // written to the caller's buffer in registration order (the oldest collider first). Returns
    // how many were written; at most `capacity`.
    int OverlapCapsule(const Vector3& point0, const Vector3& point1, float radius, Collider** results,
                       int capacity, int layerMask = LayerMask::ALL_LAYERS,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int OverlapSphere(const Vector3& centre, float radius, Collider** results, int capacity,
                      int layerMask = LayerMask::ALL_LAYERS,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    int OverlapBox(const Vector3& centre, const Vector3& halfExtents, const Quaternion& orientation,
                   Collider** results, int capacity, int layerMask = LayerMask::ALL_LAYERS,
                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Makes the Bullet objects of the bodies, colliders and turning frames below an inactive,
    // woken object (Scene::WakeInactive) and parks them, as they are parked after the object is
    // switched off: its first activation then takes them back instead of building them. The
    // shapes are built for the object's scale where it waits. Children switched off themselves
    // are prepared too (and parked like the rest): a turning frame then has room for all the
    // triggers that may join it.
    void Prepare(GameObject* root);

    struct Stats {
        int colliders = 0;      // colliders in the world
        int bodies = 0;         // rigid bodies in the world
        int movedLastSync = 0;  // objects whose pose the last sync pushed to the simulation
        int contactPairs = 0;   // touching collider pairs after the last step
        int worldObjects = 0;   // objects in Bullet's world, which every step walks (none switched off)
        long steps = 0;
    };
    Stats GetStats() const;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class TurningFrame;
    std::unique_ptr<physics_detail::WorldImpl> impl;
};

}  // namespace vornak::engine
