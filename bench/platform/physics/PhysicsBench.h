#pragma once
// Cost of the physics a level runs: a tower of 40 rings of 10 annular-sector slices (kinematic
// bodies with concave mesh triggers on the layer "Jump Platform"), every ring turning each step,
// and a bouncing ball. Measured: one physics step (sync of the turned rings plus the simulation
// and its contacts), one capsule probe of the breaker and the eight rays of the landing logic,
// each as median and 99th percentile, and the heap allocations of the warm steps and queries.

#include <cstdint>
#include <memory>

namespace vornak::engine {

class Scene;
class PhysicsWorld;
class Rigidbody;
class Transform;

// The benchmark's scene, shared by the program's bench mode and the Google Benchmark binary.
class PhysicsBenchTower {
public:
    explicit PhysicsBenchTower(int rings = 40, int slicesPerRing = 10);
    ~PhysicsBenchTower();
    PhysicsBenchTower(const PhysicsBenchTower&) = delete;
    PhysicsBenchTower& operator=(const PhysicsBenchTower&) = delete;

    // Advances the rotation clock one step; every ring takes its new angle (a twist with height).
    void TurnRings();
    // The ball's velocity rule, then one physics step of 0.02 s.
    void Step();
    // The breaker's probe under the ball; returns the colliders found.
    int Probe();
    // The landing logic's eight rays (a surface probe, depth probes at three heights, a last
    // surface probe, as when the first depth probes miss); returns how many rays hit.
    int LandingRays();
    PhysicsWorld& World();
    int Colliders() const;

private:
    std::unique_ptr<Scene> scene;
    PhysicsWorld* world = nullptr;
    Rigidbody* ball = nullptr;
    Transform* tower = nullptr;
    int rings = 0;
    float clock = 0.0f;
    int jumpPlatformMask = 0;
};

struct PhysicsBenchResult {
    int Steps = 0;
    int Colliders = 0;
    double StepMedianMs = 0, StepP99Ms = 0;    // sync of the turned rings + simulation + contacts
    double SyncMedianMs = 0;                   // the sync part alone
    double ProbeMedianMs = 0, ProbeP99Ms = 0;  // one capsule probe
    double RaysMedianMs = 0, RaysP99Ms = 0;    // all eight landing rays
    uint64_t StepAllocations = 0;              // over all measured steps
    uint64_t QueryAllocations = 0;             // over all measured probes and rays
    bool AllocationsCounted = false;           // not in sanitizer builds
};

// Warms the tower up, measures `steps` steps with their probes and prints a short report.
PhysicsBenchResult RunPhysicsBench(int steps = 1000, bool print = true);

}  // namespace vornak::engine
