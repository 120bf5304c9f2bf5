/*
 * Times a falling and bouncing ball over a turning tower, splitting each step into sync, capsule
 * probe, landing rays and simulation. The tower's constructor builds the scene and syncs it once;
 * after that TurnRings only writes new transforms, and the sync carries them into the physics
 * world. RunPhysicsBench warms the tower, then in each measured step turns the rings off the
 * clock, syncs before any query, runs the queries and simulates last. Durations go into sample
 * vectors in milliseconds and heap allocations into two running totals. Percentile then reduces
 * the vectors to the figures returned and printed.
 */
#include "platform/physics/PhysicsBench.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace vornak::engine {
namespace {

// With slices 0.3 high, a spacing of 0.75 leaves a gap of 0.45 between one ring and the next.
constexpr float RING_SPACING = 0.75f;
constexpr float INNER_RADIUS = 0.9f;
constexpr float OUTER_RADIUS = 2.0f;
constexpr float SLICE_HEIGHT = 0.3f;
constexpr float BALL_RADIUS = 0.3f;
// Comes to -1.45, the middle of the slices' width between radii 0.9 and 2.0, so the ball stays
// over the slices while it falls.
constexpr float BALL_Z = -(INNER_RADIUS + OUTER_RADIUS) * 0.5f;
constexpr float STEP = 0.02f;

// An annular sector from angle 0 to `degrees` about +Y, centred on y = 0, faces wound outwards.
std::shared_ptr<CollisionMesh> AnnularSector(float inner, float outer, float degrees, float height,
                                             int segments) {
    // Each quad brings four vertices of its own, so no two faces share a vertex. Six segments give
    // 4 * 6 side quads and 2 end quads: 104 vertices and 156 indices.
    auto m = std::make_shared<CollisionMesh>();
    const float h = height * 0.5f;
    // Angle 0 lies on +Z and grows towards +X. With 36 degrees and 6 segments, k = 1 is at 6
    // degrees and k = segments closes the sector at 36.
    auto at = [&](float r, int k, float y) {
        const float a = Mathf::Deg2Rad * degrees * static_cast<float>(k) / static_cast<float>(segments);
        return Vector3(r * std::sin(a), y, r * std::cos(a));
    };
    // A quad a-b-c-d whose outside is `out`; the two triangles are turned to face it.
    auto quad = [&](const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
                    const Vector3& out) {
        const uint32_t base = static_cast<uint32_t>(m->positions.size());
        m->positions.insert(m->positions.end(), {a, b, c, d});
        // The cross product is the normal of a-b-c. If it points against `out`, the last two
        // corners of both triangles are swapped, so callers need only pass the corners in order
        // around the quad, in either direction.
        const bool flip = glm::dot(glm::cross(b - a, c - a), out) < 0.0f;
        if (flip)
            m->indices.insert(m->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        else
            m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    for (int k = 0; k < segments; ++k) {
        const Vector3 i0t = at(inner, k, h), i1t = at(inner, k + 1, h), o0t = at(outer, k, h),
                      o1t = at(outer, k + 1, h);
        const Vector3 i0b = at(inner, k, -h), i1b = at(inner, k + 1, -h), o0b = at(outer, k, -h),
                      o1b = at(outer, k + 1, -h);
        // The middle of the segment's chord gives one flat direction for its outer wall; the inner
        // wall faces the opposite way, towards the axis.
        const Vector3 mid = (at(1.0f, k, 0) + at(1.0f, k + 1, 0)) * 0.5f;
        const Vector3 radial = glm::normalize(Vector3(mid.x, 0, mid.z));
        quad(i0t, o0t, o1t, i1t, Vec::Up());
        quad(i0b, i1b, o1b, o0b, Vec::Down());
        quad(o0b, o1b, o1t, o0t, radial);
        quad(i0b, i0t, i1t, i1b, -radial);
    }
    const Vector3 startOut = glm::normalize(glm::cross(Vec::Up(), at(1.0f, 0, 0)));
    const Vector3 endOut = -glm::normalize(glm::cross(Vec::Up(), at(1.0f, segments, 0)));
    quad(at(inner, 0, -h), at(outer, 0, -h), at(outer, 0, h), at(inner, 0, h), startOut);
    quad(at(inner, segments, -h), at(inner, segments, h), at(outer, segments, h), at(outer, segments, -h),
         endOut);
    return m;
}

// Bounces the ball off any platform it meets, as the game's ball does.
class BenchBounce final : public Component {
public:
    // Must be set before the first contact, because Bounce uses it unchecked; the tower sets it as
    // soon as the component is added.
    Rigidbody* body = nullptr;
    int contacts = 0;
    void OnTriggerEnter(Collider* other) override { Bounce(other); }
    void OnTriggerStay(Collider* other) override { Bounce(other); }

private:
    // The slices are triggers and push nothing back, so this velocity change is what turns the
    // ball round. Testing for a falling ball keeps repeated stay callbacks from relaunching one
    // already on its way up. Obstacles are counted but let the ball fall through.
    void Bounce(Collider* other) {
        ++contacts;
        if (other && other->CompareTag("Jump Platform") && body->Velocity().y < 0.0f)
            body->SetVelocity(Vector3(0, 5.0f, 0));
    }
};

// Sorts the caller's vector in place, so the samples lose their step order. Expects p above 0 and
// at most 1; an empty vector gives 0.
double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    // Nearest rank, made zero-based: 1000 samples with p = 0.5 give rank 500 and index 499, with
    // no averaging of the two middle values.
    const size_t i =
        std::min(v.size() - 1, static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1);
    return v[i];
}

}  // namespace

PhysicsBenchTower::PhysicsBenchTower(int ringCount, int slicesPerRing) : rings(ringCount) {
    scene = std::make_unique<Scene>();
    world = &scene->GetSystem<PhysicsWorld>();
    const int layer = LayerMask::AddLayer("Jump Platform");
    jumpPlatformMask = LayerMask::GetMask("Jump Platform");
    // Ten slices span 36 degrees each. The lower bound of 1 prevents a division by zero when no
    // slices are asked for. All slices share the one mesh built from this span.
    const float span = 360.0f / static_cast<float>(std::max(slicesPerRing, 1));
    const auto mesh = AnnularSector(INNER_RADIUS, OUTER_RADIUS, span, SLICE_HEIGHT, 6);

    tower = scene->CreateGameObject("Tower")->GetTransform();
    for (int r = 0; r < rings; ++r) {
        GameObject* ring = scene->CreateGameObject("Ring", tower);
        ring->GetTransform()->SetLocalPosition(Vector3(0, -RING_SPACING * static_cast<float>(r), 0));
        for (int s = 0; s < slicesPerRing; ++s) {
            GameObject* slice = scene->CreateGameObject("Slice", ring->GetTransform());
            slice->Layer = layer;
            // Of ten slices, numbers 3 and 7 become obstacles and the other eight are platforms.
            // Both kinds sit on the same layer, so the queries find either.
            slice->Tag = (s % 4 == 3) ? "Obstacle" : "Jump Platform";
            slice->GetTransform()->SetLocalRotation(Quat::Euler(0, span * static_cast<float>(s), 0));
            auto* collider = slice->AddComponent<MeshCollider>();
            collider->SetMesh(mesh);
            collider->SetIsTrigger(true);
            // Kinematic bodies follow their transforms instead of gravity, which lets TurnRings
            // drive them.
            slice->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
    }
    GameObject* ballObject = scene->CreateGameObject("Ball");
    // The ball's centre starts 0.8 above the top face of the first ring, at y = 0.95.
    ballObject->GetTransform()->SetPosition(Vector3(0, SLICE_HEIGHT * 0.5f + 0.8f, BALL_Z));
    ballObject->AddComponent<SphereCollider>()->SetRadius(BALL_RADIUS);
    // A trigger box as wide as the solid sphere.
    auto* trigger = ballObject->AddComponent<BoxCollider>();
    trigger->SetSize(Vector3(BALL_RADIUS * 2.0f));
    trigger->SetIsTrigger(true);
    ball = ballObject->AddComponent<Rigidbody>();
    ballObject->AddComponent<BenchBounce>()->body = ball;
    // Gives the rings their first twist and hands it to the physics world, so that queries made
    // before any step already meet the right poses.
    TurnRings();
    world->SyncTransforms();
}

// Defined here, where Scene is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
PhysicsBenchTower::~PhysicsBenchTower() = default;

// The angle is worked out afresh from height and clock. Each call adds 171 * 0.02 = 3.42 degrees,
// and each ring trails the one above it by 4 * 0.75 = 3 degrees. Physics is not told here; that is
// left to the sync.
void PhysicsBenchTower::TurnRings() {
    clock += STEP;
    for (Transform* ring : tower->Children()) {
        const float y = ring->LocalPosition().y;
        ring->SetLocalRotation(Quat::Euler(0, -4.0f * std::fabs(y) + 90.0f * clock * 1.9f, 0));
    }
}

void PhysicsBenchTower::Step() {
    // Drops sideways speed but keeps the vertical part, so contacts cannot make the ball drift out
    // of its column.
    const Vector3 v = ball->Velocity();
    ball->SetVelocity(Vector3(0, v.y, 0));
    world->Simulate(STEP);
}

int PhysicsBenchTower::Probe() {
    Collider* found[10];
    // The capsule's axis runs from 1.3 to 0.3 below the ball's centre. At most ten colliders fit
    // in the stack buffer.
    const Vector3 p0 = ball->Position() + Vector3(0, -1.3f, 0);
    return world->OverlapCapsule(p0, p0 + Vector3(0, 1, 0), 0.1f, found, 10, jumpPlatformMask);
}

// Casts 1 + 3 * 2 + 1 = 8 rays whatever they hit, so the amount of work asked for does not depend
// on the tower's pose.
int PhysicsBenchTower::LandingRays() {
    RaycastHit hits[8];
    const Vector3 b = ball->Position();
    int hitRays = 0;
    int n = world->RaycastAll(b + Vector3(0, 5, 0), Vector3(0, -6, 0), hits, 8, 10.0f, jumpPlatformMask);
    hitRays += n > 0 ? 1 : 0;
    // Goes 0.1 below the reported surface so that the level rays pass through the slab: a top face
    // at 0.15 gives y = 0.05, and the later attempts use 0.55 and 1.05. A miss starts from -0.1.
    float y = (n > 0 ? hits[0].point.y : 0.0f) - 0.1f;
    Vector3 m(0.0f);
    for (int attempt = 0; attempt < 3; ++attempt, y += 0.5f) {
        const int a =
            world->RaycastAll(Vector3(0, y, 0), Vector3(0, 0, -10), hits, 8, 10.0f, jumpPlatformMask);
        // Copied out at once, since the next cast reuses the same hit buffer.
        const Vector3 pa = a > 0 ? hits[0].point : Vector3(0.0f);
        const int c =
            world->RaycastAll(Vector3(0, y, -10), Vector3(0, 0, 10), hits, 8, 10.0f, jumpPlatformMask);
        const Vector3 pc = c > 0 ? hits[0].point : Vector3(0.0f);
        hitRays += (a > 0 ? 1 : 0) + (c > 0 ? 1 : 0);
        // Only the first height sets the target of the last ray. Walls hit at z = -0.9 and -2.0
        // put it at about -1.45; a miss counts as the origin in the average.
        if (attempt == 0) m = (pa + pc) * 0.5f;
    }
    hitRays +=
        world->RaycastAll(m + Vector3(0, 5, 0), Vector3(0, -5, 0), hits, 8, 10.0f, jumpPlatformMask) > 0 ? 1
                                                                                                         : 0;
    return hitRays;
}

PhysicsWorld& PhysicsBenchTower::World() {
    return *world;
}

int PhysicsBenchTower::Colliders() const {
    return world->GetStats().colliders;
}

PhysicsBenchResult RunPhysicsBench(int steps, bool print) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    PhysicsBenchResult r;
    // At least one step, so every sample vector has an entry.
    r.Steps = std::max(steps, 1);
#if !defined(__SANITIZE_ADDRESS__)
    r.AllocationsCounted = true;
#endif
    std::vector<double> step, sync, probe, rays;
    // Reserved up front so that storing samples never reallocates between measurements.
    for (auto* v : {&step, &sync, &probe, &rays}) v->reserve(static_cast<size_t>(r.Steps));
    {
        PhysicsBenchTower tower;
        r.Colliders = tower.Colliders();
        // Unmeasured rounds with the same calls, so that one-time setup and buffer growth are
        // mostly over before counting starts.
        for (int i = 0; i < 200; ++i) {
            tower.TurnRings();
            tower.Probe();
            tower.LandingRays();
            tower.Step();
        }
        int sink = 0;
        for (int i = 0; i < r.Steps; ++i) {
            tower.TurnRings();
            // The turned rings reach Bullet in the sync; it belongs to the step's cost even though
            // in a frame the first probe is what triggers it.
            uint64_t a0 = AllocCounter::Count();
            auto t0 = Clock::now();
            tower.World().SyncTransforms();
            auto t1 = Clock::now();
            r.StepAllocations += AllocCounter::Count() - a0;

            // The probe's interval already began at t1, so this bookkeeping falls inside it, just
            // as the code after t3 falls inside the simulation's.
            a0 = AllocCounter::Count();
            sink += tower.Probe();
            auto t2 = Clock::now();
            sink += tower.LandingRays();
            auto t3 = Clock::now();
            r.QueryAllocations += AllocCounter::Count() - a0;

            a0 = AllocCounter::Count();
            tower.Step();
            auto t4 = Clock::now();
            r.StepAllocations += AllocCounter::Count() - a0;

            sync.push_back(ms(t1 - t0));
            // Adds the two separate parts of the step and leaves out the queries between them: a
            // sync of 0.1 ms and a simulation of 0.4 ms are stored as 0.5 ms.
            step.push_back(ms(t1 - t0) + ms(t4 - t3));
            probe.push_back(ms(t2 - t1));
            rays.push_back(ms(t3 - t2));
        }
        if (sink < 0) std::printf("%d\n", sink);  // keeps the queries from being optimised away
    }
    // Each figure is ranked on its own, so the sync median and the step median may come from
    // different steps.
    r.StepMedianMs = Percentile(step, 0.5);
    r.StepP99Ms = Percentile(step, 0.99);
    r.SyncMedianMs = Percentile(sync, 0.5);
    r.ProbeMedianMs = Percentile(probe, 0.5);
    r.ProbeP99Ms = Percentile(probe, 0.99);
    r.RaysMedianMs = Percentile(rays, 0.5);
    r.RaysP99Ms = Percentile(rays, 0.99);
    if (print) {
        // The 40 and 10 in the text are the constructor's defaults and have to be kept in line
        // with them by hand.
        std::printf("physics: tower of 40 rings x 10 slices (%d colliders), %d steps\n", r.Colliders,
                    r.Steps);
        std::printf("  step          median %.4f ms  p99 %.4f ms  (sync median %.4f ms)\n", r.StepMedianMs,
                    r.StepP99Ms, r.SyncMedianMs);
        std::printf("  capsule probe median %.4f ms  p99 %.4f ms\n", r.ProbeMedianMs, r.ProbeP99Ms);
        std::printf("  8 landing rays median %.4f ms  p99 %.4f ms  (%.4f ms a ray)\n", r.RaysMedianMs,
                    r.RaysP99Ms, r.RaysMedianMs / 8.0);
        if (r.AllocationsCounted)
            std::printf("  heap allocations: %llu in steps, %llu in queries\n",
                        static_cast<unsigned long long>(r.StepAllocations),
                        static_cast<unsigned long long>(r.QueryAllocations));
        else
            std::printf("  heap allocations: not counted in this build\n");
    }
    return r;
}

}  // namespace vornak::engine
