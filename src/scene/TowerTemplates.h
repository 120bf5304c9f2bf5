#pragma once
// The tower's templates and scene objects: ring templates (slices as annular sectors with mesh
// colliders on the layer "Jump Platform"), the platform that carries a ring and its pickups, the
// start and finish of a level, the central cylinder, and the managers that tie them to the
// generator. The game scene, the tests and the benchmarks build the tower through BuildTower.

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "tower/SegmentsManager.h"

namespace vornak {
class GenerationManager;
class DifficultyManager;
class CentreCylinderBehaviour;
}  // namespace vornak

namespace vornak::scene {

// Shape of the tower, shared with whoever needs to know where the rings are (the ball's lane,
// the camera, the bot).
struct TowerGeometry {
    // Vertical distance from one ring to the next (a platform's length in the chain).
    static constexpr float RING_SPACING = 3.6f;
    static constexpr float RING_INNER_RADIUS = 1.0f;
    static constexpr float RING_OUTER_RADIUS = 3.0f;
    static constexpr float RING_THICKNESS = 0.4f;
    // The ball falls at this distance from the axis, on the side facing the camera (-Z).
    static constexpr float BALL_LANE_RADIUS = 2.0f;
    static constexpr float CYLINDER_RADIUS = 0.95f;
    // Half the length of the central cylinder (its local scale y; the mesh is 2 units tall).
    static constexpr float CYLINDER_HALF_HEIGHT = 30.0f;
    // The start object's length: the gap above the first ring of a level.
    static constexpr float START_LENGTH = 1.0f;
    static constexpr float FINISH_THICKNESS = 0.6f;
    static constexpr float FINISH_OUTER_RADIUS = 3.2f;
    static constexpr int FINISH_PIECES = 8;
};

// Look of the rings that the templates take when they are built (scene data from
// assets/tower/segments.json).
struct TowerLook {
    // Degrees per unit of the rotation clock, before the ring's own factor of 1.9.
    float RotationSpeed = 30.0f;
    // Extra yaw of a ring before its height phase is known.
    float RotationDelay = 0.0f;
    static TowerLook& Get();
};

// One ring template: its look and slice count.
struct RingShape {
    std::string Name;  // unique: the pool tells templates apart by name
    int Slices = 10;
    float InnerRadius = TowerGeometry::RING_INNER_RADIUS;
    float OuterRadius = TowerGeometry::RING_OUTER_RADIUS;
    float Thickness = TowerGeometry::RING_THICKNESS;
    // Empty angle between neighbouring slices, degrees.
    float GapDegrees = 0.0f;
    // Arc subdivisions per slice.
    int ArcSegments = 6;
};

// The built-in ring shapes of each list (what the scene uses when no data file overrides them).
std::vector<RingShape> ClassicRingShapes();
std::vector<RingShape> NewRingShapes();
std::vector<RingShape> ManualRingShapes();

// The template of a ring of slices (a TowerPartBehaviour with one PercussionBehaviour per slice).
engine::Prefab RingTemplate(const RingShape& shape);
// The platform a ring sits on: PlatformBehaviour on the root, SegmentBehaviour and the tower's
// RotateBySpeedBehaviour on its "Segment" child, the pickups under their pivots.
const engine::Prefab& PlatformTemplate();
const engine::Prefab& StartTemplate();
const engine::Prefab& FinishTemplate();

// The layer of every probed tower collider, registered on first use.
int JumpPlatformLayer();

struct TowerBuildOptions {
    bool useObjectPool = true;
    // Rotation speed of the rings (degrees per unit of the rotation clock, before the modifier).
    float rotationSpeed = 30.0f;
    // Load assets/tower/*.json into the managers (off: built-in values only).
    bool loadData = true;
    // What the generator keeps ahead of and the cylinder follows (usually the ball); may be set
    // later with SetTowerTarget.
    engine::Transform* target = nullptr;
    // The deletion point follows this object (usually the camera target), kept DELETION_OFFSET
    // above it; null: the deletion point is a plain object at the origin.
    engine::Transform* deletionParent = nullptr;
};

struct TowerScene {
    static constexpr float DELETION_OFFSET = 12.0f;

    GenerationManager* generation = nullptr;
    SegmentsManager* segments = nullptr;
    DifficultyManager* difficulty = nullptr;
    CentreCylinderBehaviour* cylinderFollower = nullptr;
    engine::Transform* cylinder = nullptr;
    engine::Transform* generationRoot = nullptr;
    engine::Transform* deletionPoint = nullptr;
};

// The ring template lists of the segments manager for the built-in shapes.
std::vector<SegmentsSettings> SettingsFor(const std::vector<RingShape>& shapes,
                                          const std::vector<int>& startLevels,
                                          const std::vector<float>& cylinderRadii);

// Creates the generator, the segments and difficulty managers (with their scene data) and the
// central cylinder. Call inside the scene's build scope, before the run controller wakes.
TowerScene BuildTower(engine::Scene& scene, const TowerBuildOptions& options = {});
// Points the generator and the cylinder at the ball.
void SetTowerTarget(TowerScene& tower, engine::Transform* target);

}  // namespace vornak::scene
