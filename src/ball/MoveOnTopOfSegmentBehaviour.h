#pragma once
// Keeps the ball lined up with the tower. It finds the highest live segment, measures with rays
// where that segment's surface and depth centre are, and moves the ball there: every physics
// step it centres the ball in depth (world z) on the segment part and, when asked, puts it at a
// fixed height above the surface with its vertical motion stopped. The ball's x never changes;
// the tower turns under it.
//
// The probes run every physics step on a hit buffer and a ray made once.

#include <array>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"

namespace vornak::engine {
class Rigidbody;
}

namespace vornak {

class SegmentBehaviour;

class MoveOnTopOfSegmentBehaviour : public engine::Behaviour {
public:
    static constexpr const char* JUMP_PLATFORM_LAYER = "Jump Platform";
    static constexpr int RAYCAST_CAPACITY = 8;
    // How far each probe reaches, units.
    static constexpr float RAYCAST_DISTANCE = 10.0f;

    // A surface this far above the ball's centre is not one it has sunk into on landing (it
    // stands SegmentOffsetY above its own, and a landing sinks it by less than a unit) but a ring
    // it has already passed: the next ring up lies 3.6 above, within the surface probe's reach.
    static constexpr float PASSED_SURFACE_RISE = 2.0f;

    // Height of the ball's centre above the landing point.
    float SegmentOffsetY = 0.8f;
    // Correct the height every physics step (rewritten every frame by the ball controller).
    bool MoveY = true;
    // Correct the depth every physics step.
    bool MoveZ = true;

    engine::Ref<engine::Rigidbody> thisRigidbody;
    engine::Ref<engine::Transform> thisTransform;
    std::array<engine::RaycastHit, RAYCAST_CAPACITY> raycasts{};
    engine::Ray raycastRay{};
    int raycastLayerMask = 0;

    // The run controller's list of live segments (null without a run controller).
    std::vector<engine::Ref<SegmentBehaviour>>* Segments() const;

    // The highest live segment; drops destroyed entries from the shared list and sorts it,
    // highest first.
    SegmentBehaviour* GetTopSegment();
    // Nearest hit to `fromPosition` of a ray towards `to` (not limited by the distance to it),
    // or the zero vector.
    engine::Vector3 RaycastSegment(const engine::Vector3& fromPosition, const engine::Vector3& to);
    // Where the ball would stand on the top segment; the zero vector when there is no landing
    // point.
    engine::Vector3 GetSphereLandPoint();
    void MoveOnTopOfSegment(bool moveZ, bool moveY);

    // Rays cast by the last GetSphereLandPoint (for tests and the developer overlay).
    int LastRaycastCount() const { return lastRaycastCount; }

    void Awake() override;
    void FixedUpdate() override;

private:
    int lastRaycastCount = 0;
    int raysThisProbe = 0;
};

}  // namespace vornak
