// Ray casts, sphere casts and overlaps: what they hit, in what order, with masks and triggers,
// on scaled and mesh shapes, and that they follow transforms moved since the last step.

#include "platform/core/AllocCounter.h"
#include "platform/physics/PhysicsBench.h"
#include "platform/physics/PhysicsFixture.h"
#include "support/SceneHarness.h"

namespace vornak::physicstest {
namespace {

using PhysicsQueriesTest = PhysicsTest;

TEST_F(PhysicsQueriesTest, RaycastAllSortsByDistanceAndKeepsTheNearestWhenFull) {
    Box("Far", Vector3(8, 0, 0), BodyKind::Static);
    Box("Near", Vector3(2, 0, 0), BodyKind::Static);
    Box("Mid", Vector3(5, 0, 0), BodyKind::Dynamic);
    RaycastHit hits[8];
    int n = world->RaycastAll(Vector3(0, 0, 0), Vector3(1, 0, 0), hits, 8);
    ASSERT_EQ(n, 3);
    const char* names[] = {"Near", "Mid", "Far"};
    const float dist[] = {1.5f, 4.5f, 7.5f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(hits[i].collider->GetGameObject()->Name, names[i]);
        EXPECT_NEAR(hits[i].distance, dist[i], 1e-4f);
        EXPECT_NEAR(hits[i].point.x, dist[i], 1e-4f);
        EXPECT_NEAR(hits[i].normal.x, -1.0f, 1e-4f);
    }
    EXPECT_EQ(hits[1].GetRigidbody(), hits[1].collider->GetGameObject()->GetComponent<Rigidbody>());

    n = world->RaycastAll(Vector3(0, 0, 0), Vector3(1, 0, 0), hits, 2);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[1].collider->GetGameObject()->Name, "Mid");
    EXPECT_EQ(world->RaycastAll(Vector3(0, 0, 0), Vector3(1, 0, 0), hits, 8, 4.0f), 1);

    RaycastHit one;
    ASSERT_TRUE(world->Raycast(Vector3(10, 0, 0), Vector3(-1, 0, 0), one));
    EXPECT_EQ(one.collider->GetGameObject()->Name, "Far");
    EXPECT_NEAR(one.distance, 1.5f, 1e-4f);
    EXPECT_FALSE(world->Raycast(Vector3(0, 5, 0), Vector3(1, 0, 0), one));
    EXPECT_FALSE(world->Raycast(Vector3(0, 0, 0), Vector3(0, 0, 0), one));  // no direction, no ray
}

TEST_F(PhysicsQueriesTest, MasksTriggerSwitchAndStartingInside) {
    GameObject* solid = Box("Solid", Vector3(3, 0, 0), BodyKind::Static);
    Box("Sensor", Vector3(1.5f, 0, 0), BodyKind::Static, true, Vector3(0.5f));
    solid->Layer = 8;
    RaycastHit hit;
    struct Case {
        int mask;
        QueryTriggerInteraction q;
        bool globalTriggers;
        const char* first;  // nullptr: no hit
    };
    const Case cases[] = {
        {LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::UseGlobal, true, "Sensor"},
        {LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::UseGlobal, false, "Solid"},
        {LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Ignore, true, "Solid"},
        {LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Collide, false, "Sensor"},
        {1 << 8, QueryTriggerInteraction::Collide, true, "Solid"},
        {1 << 0, QueryTriggerInteraction::Ignore, true, nullptr},
    };
    for (const Case& c : cases) {
        world->SetQueriesHitTriggers(c.globalTriggers);
        const bool got = world->Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit, INFINITY, c.mask, c.q);
        ASSERT_EQ(got, c.first != nullptr) << c.mask;
        if (got) {
            EXPECT_EQ(hit.collider->GetGameObject()->Name, c.first);
        }
    }
    world->SetQueriesHitTriggers(true);
    // A ray that starts inside a box does not hit that box.
    ASSERT_TRUE(world->Raycast(Vector3(3, 0, 0), Vector3(-1, 0, 0), hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name, "Sensor");
    // "Ignore Raycast" is left out unless asked for.
    solid->Layer = LayerMask::IGNORE_RAYCAST_LAYER;
    EXPECT_FALSE(world->Raycast(Vector3(0, 0, 0), Vector3(1, 0, 0), hit, INFINITY,
                                LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsQueriesTest, ShapesFollowTheLossyScale) {
    // Parent scale 2 on x and a box of size 1: faces at x = +-1. A mesh cube scaled (2, 1, 3) in
    // its own transform: faces at x = +-1, z = +-1.5, hit from outside only.
    GameObject* parent = Object("Parent", Vector3(0, 0, 0));
    parent->GetTransform()->SetLocalScale(Vector3(2, 1, 1));
    Object("Child", Vector3(0, 0, 0), parent->GetTransform())->AddComponent<BoxCollider>();
    GameObject* mesh = Object("Mesh", Vector3(0, 0, 10));
    mesh->GetTransform()->SetLocalScale(Vector3(2, 1, 3));
    mesh->AddComponent<MeshCollider>()->SetMesh(CubeMesh());
    GameObject* hull = Object("Hull", Vector3(0, 0, 20));
    hull->GetTransform()->SetLocalScale(Vector3(2, 1, 3));
    auto* hc = hull->AddComponent<MeshCollider>();
    hc->SetConvex(true);
    hc->SetMesh(CubeMesh());

    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Vector3(5, 0, 0), Vector3(-1, 0, 0), hit));
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-4f);
    for (float z : {10.0f, 20.0f}) {
        SCOPED_TRACE(z);
        ASSERT_TRUE(world->Raycast(Vector3(5, 0, z), Vector3(-1, 0, 0), hit));
        EXPECT_NEAR(hit.point.x, 1.0f, 0.01f);
        EXPECT_NEAR(hit.normal.x, 1.0f, 1e-3f);
        ASSERT_TRUE(world->Raycast(Vector3(0, 0, z - 5), Vector3(0, 0, 1), hit));
        EXPECT_NEAR(hit.point.z, z - 1.5f, 0.01f);
    }
    // A concave mesh is one-sided: from inside the faces are not hit.
    EXPECT_FALSE(world->Raycast(Vector3(0, 0, 10), Vector3(1, 0, 0), hit, 1.5f));
    EXPECT_NEAR(mesh->GetComponent<MeshCollider>()->WorldBounds().Size().z, 3.0f, 1e-4f);

    // Rescaling is picked up before the next query.
    parent->GetTransform()->SetLocalScale(Vector3(4, 1, 1));
    ASSERT_TRUE(world->Raycast(Vector3(5, 0, 0), Vector3(-1, 0, 0), hit));
    EXPECT_NEAR(hit.point.x, 2.0f, 1e-4f);
}

TEST_F(PhysicsQueriesTest, SphereCastSkipsWhatItStartsInAndMeetsTheFirstFace) {
    Box("Wall", Vector3(5, 0, 0), BodyKind::Static, false, Vector3(1, 4, 4));
    Box("Around", Vector3(0, 0, 0), BodyKind::Static, false, Vector3(0.5f));
    RaycastHit hit;
    ASSERT_TRUE(world->SphereCast(Vector3(0, 0, 0), 0.5f, Vector3(1, 0, 0), hit));
    EXPECT_EQ(hit.collider->GetGameObject()->Name, "Wall");
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
    EXPECT_NEAR(hit.point.x, 4.5f, 0.01f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.01f);
    EXPECT_FALSE(world->SphereCast(Vector3(0, 0, 0), 0.5f, Vector3(1, 0, 0), hit, 3.9f));
    // Grazing past a corner: the sphere's reach counts.
    EXPECT_TRUE(world->SphereCast(Vector3(0, 2.4f, 0), 0.5f, Vector3(1, 0, 0), hit));
    EXPECT_FALSE(world->SphereCast(Vector3(0, 2.6f, 0), 0.5f, Vector3(1, 0, 0), hit));
}

TEST_F(PhysicsQueriesTest, SphereCastMeetsFacesEdgesAndCornersOfMeshesAndBoxesAlike) {
    // A unit cube as a concave mesh at z = 10 and as a box at z = -10, swept at by a sphere of
    // radius 0.5 from 5 units in front: square on, past the top edge, past a corner, and beside.
    GameObject* mesh = Object("Mesh", Vector3(0, 0, 10));
    mesh->AddComponent<MeshCollider>()->SetMesh(CubeMesh());
    Box("Box", Vector3(0, 0, -10), BodyKind::Static);
    struct Case {
        float x, y;
        float distance;  // negative: no hit
        Vector3 normal;
    };
    const float corner = 4.5f - std::sqrt(0.25f - 0.18f);
    const Case cases[] = {
        {0.0f, 0.0f, 4.0f, Vector3(0, 0, -1)},
        {0.0f, 0.9f, 4.2f, Vector3(0, 0.8f, -0.6f)},
        {0.8f, 0.8f, corner, glm::normalize(Vector3(0.3f, 0.3f, -(4.5f - corner)))},
        {0.9f, 0.9f, -1.0f, Vector3(0.0f)},
    };
    for (const Case& c : cases) {
        for (float side : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " side " << side);
            RaycastHit hit;
            const bool got =
                world->SphereCast(Vector3(c.x, c.y, 5.0f * side), 0.5f, Vector3(0, 0, side), hit);
            ASSERT_EQ(got, c.distance >= 0.0f);
            if (!got) continue;
            EXPECT_NEAR(hit.distance, c.distance, 0.01f);
            const Vector3 n(c.normal.x, c.normal.y, c.normal.z * side);
            EXPECT_NEAR(glm::length(hit.normal - n), 0.0f, 0.02f);
            EXPECT_NEAR(glm::length(hit.point - (Vector3(c.x, c.y, 5.0f * side) +
                                                 Vector3(0, 0, side) * hit.distance - hit.normal * 0.5f)),
                        0.0f, 0.02f);
        }
    }
    // Long casts cost no more than their stretch inside the mesh: an unlimited one still hits.
    RaycastHit hit;
    ASSERT_TRUE(world->SphereCast(Vector3(0, 0, 100000.0f), 0.5f, Vector3(0, 0, -1), hit));
    EXPECT_EQ(hit.collider->GetGameObject(), mesh);
}

TEST_F(PhysicsQueriesTest, OverlapCapsuleReportsTouchedCollidersOldestFirst) {
    LayerMask::AddLayer("Jump Platform");
    const int platform = LayerMask::NameToLayer("Jump Platform");
    // Registered in the order C, A, B; all touched by a vertical capsule through the origin.
    GameObject* c = Box("C", Vector3(0, -1.0f, 0), BodyKind::Kinematic, true);
    GameObject* a = Box("A", Vector3(0.5f, 0, 0), BodyKind::Static);
    GameObject* b = Box("B", Vector3(0, 1.2f, 0), BodyKind::Static, true);
    Box("Beside", Vector3(0.75f, -2.5f, 0), BodyKind::Static);  // 0.15 from the capsule's side
    for (GameObject* go : {a, b, c}) go->Layer = platform;

    Collider* found[10];
    int n = world->OverlapCapsule(Vector3(0, -1.5f, 0), Vector3(0, 1.5f, 0), 0.1f, found, 10,
                                  LayerMask::GetMask("Jump Platform"));
    ASSERT_EQ(n, 3);
    EXPECT_EQ(found[0]->GetGameObject(), c);
    EXPECT_EQ(found[1]->GetGameObject(), a);
    EXPECT_EQ(found[2]->GetGameObject(), b);
    EXPECT_EQ(world->OverlapCapsule(Vector3(0, -1.5f, 0), Vector3(0, 1.5f, 0), 0.1f, found, 2,
                                    LayerMask::GetMask("Jump Platform")),
              2);
    EXPECT_EQ(world->OverlapCapsule(Vector3(0, -1.5f, 0), Vector3(0, 1.5f, 0), 0.1f, found, 10,
                                    LayerMask::GetMask("Jump Platform"), QueryTriggerInteraction::Ignore),
              1);
    // Everything, the box beside included, once the capsule reaches it.
    EXPECT_EQ(world->OverlapCapsule(Vector3(0, -3, 0), Vector3(0, 1.5f, 0), 0.1f, found, 10), 3);
    EXPECT_EQ(world->OverlapCapsule(Vector3(0, -3, 0), Vector3(0, 1.5f, 0), 0.3f, found, 10), 4);
    EXPECT_EQ(world->OverlapSphere(Vector3(0.75f, -2.5f, 0), 0.1f, found, 10), 1);
    EXPECT_EQ(world->OverlapBox(Vector3(0, 5, 0), Vector3(1), Quat::Identity(), found, 10), 0);
}

TEST_F(PhysicsQueriesTest, QueriesSeeAKinematicChildTurnedByItsParentAtOnce) {
    GameObject* tower = Object("Tower", Vector3(0, 0, 0));
    GameObject* slice = Object("Slice", Vector3(2, 0, 0), tower->GetTransform());
    slice->AddComponent<BoxCollider>()->SetIsTrigger(true);
    slice->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Box("Still", Vector3(-5, 0, 0), BodyKind::Static);
    RaycastHit hit;
    EXPECT_TRUE(world->Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), hit));
    Steps(1);
    EXPECT_EQ(world->GetStats().movedLastSync, 0);  // nothing moved: nothing pushed to Bullet

    // A quarter turn about +Y takes +X to -Z.
    tower->GetTransform()->SetLocalRotation(Quat::Euler(0, 90, 0));
    ASSERT_TRUE(world->Raycast(Vector3(0, 5, -2), Vector3(0, -1, 0), hit));
    EXPECT_EQ(world->GetStats().movedLastSync, 1);  // the slice, not the still box
    EXPECT_EQ(hit.collider->GetGameObject(), slice);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_FALSE(world->Raycast(Vector3(2, 5, 0), Vector3(0, -1, 0), hit));

    // With automatic sync off, queries see the world as of the last step until told.
    world->SetAutoSyncTransforms(false);
    tower->GetTransform()->SetLocalRotation(Quat::Euler(0, 180, 0));
    EXPECT_TRUE(world->Raycast(Vector3(0, 5, -2), Vector3(0, -1, 0), hit));
    world->SyncTransforms();
    EXPECT_TRUE(world->Raycast(Vector3(-2, 5, 0), Vector3(0, -1, 0), hit));
    Collider* found[4];
    EXPECT_EQ(world->OverlapSphere(Vector3(-2, 0, 0), 0.1f, found, 4), 1);
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(PhysicsQueriesTest, WarmQueriesStepsAndPooledObjectsAllocateNothing) {
    auto mesh = CubeMesh();
    GameObject* ring = Object("Ring", Vector3(0, 0, 0));
    for (int i = 0; i < 8; ++i) {
        GameObject* s =
            Object("S", Vector3(2.0f * static_cast<float>(i % 4), 0, 2.0f * static_cast<float>(i / 4)),
                   ring->GetTransform());
        auto* mc = s->AddComponent<MeshCollider>();
        mc->SetMesh(mesh);
        mc->SetIsTrigger(true);
        s->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    // Contacts are delivered (and counted) without the string log, which allocates by itself.
    struct Counter : Component {
        int contacts = 0;
        void OnTriggerEnter(Collider*) override { ++contacts; }
        void OnTriggerStay(Collider*) override { ++contacts; }
    };
    GameObject* ball = Object("Ball", Vector3(0, 1, 0));
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* rb = ball->AddComponent<Rigidbody>();
    auto* counter = ball->AddComponent<Counter>();
    RaycastHit hits[8];
    Collider* found[10];
    RaycastHit one;
    // Pooled rings come and go, and slices break away (dynamic, collider off) and come back.
    GameObject* pooled = Object("Pooled", Vector3(0, -3, 0));
    for (int i = 0; i < 4; ++i) {
        GameObject* s = Object("P", Vector3(2.0f * static_cast<float>(i), -3, 0), pooled->GetTransform());
        auto* mc = s->AddComponent<MeshCollider>();
        mc->SetMesh(mesh);
        mc->SetIsTrigger(true);
        s->AddComponent<Rigidbody>()->SetIsKinematic(true);
    }
    GameObject* breaking = ring->GetTransform()->GetChild(3)->GetGameObject();
    auto frame = [&](int i) {
        if (i % 20 == 0) pooled->SetActive(!pooled->ActiveSelf());
        if (i % 30 == 0) {
            const bool falling = breaking->GetComponent<Rigidbody>()->IsKinematic();
            breaking->GetComponent<MeshCollider>()->SetEnabled(!falling);
            breaking->GetComponent<Rigidbody>()->SetIsKinematic(!falling);
            if (falling) breaking->GetComponent<Rigidbody>()->AddForce(Vector3(0, 5, 0), ForceMode::Impulse);
        }
        ring->GetTransform()->SetLocalRotation(Quat::Euler(0, static_cast<float>(i), 0));
        rb->SetVelocity(Vector3(0, (i % 20) < 10 ? -3.0f : 3.0f, 0));
        world->OverlapCapsule(Vector3(0, -0.3f, 0), Vector3(0, 0.7f, 0), 0.1f, found, 10);
        world->RaycastAll(Vector3(0, 5, 0), Vector3(0, -1, 0), hits, 8, 10.0f);
        world->Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1), one, 10.0f);
        world->SphereCast(Vector3(0, 5, 0), 0.2f, Vector3(0, -1, 0), one, 10.0f);
        world->Simulate(0.02f);
    };
    // The warm-up covers one whole cycle of the two toggles (every 40 and every 60 frames), so
    // every combination of pooled and broken has been seen and the broadphase is at its peak.
    constexpr int CYCLE = 120;
    for (int i = 0; i < CYCLE; ++i) frame(i);
    AllocScope scope;
    const int before = counter->contacts;
    for (int i = CYCLE; i < 3 * CYCLE; ++i) frame(i);
    EXPECT_EQ(scope.Allocations(), 0u);
    EXPECT_GT(counter->contacts, before);
}
#endif

}  // namespace
}  // namespace vornak::physicstest

namespace vornak::physicstest {
namespace {

// The benchmark measures real work only if its probes meet the rings: the capsule under the
// bouncing ball finds slices now and then, and rays from the tower's axis and from outside meet
// the inner and outer walls of the top ring (which also shows the sector meshes face outwards).
TEST(PhysicsBenchTowerTest, ProbesAndLandingRaysMeetTheRings) {
    vornak::test::FreshEngine fresh;
    PhysicsBenchTower tower(4, 10);
    EXPECT_EQ(tower.Colliders(), 4 * 10 + 2);
    int probed = 0;
    for (int i = 0; i < 100; ++i) {
        tower.TurnRings();
        probed += tower.Probe() > 0 ? 1 : 0;
        EXPECT_GE(tower.LandingRays(), 4);  // surface, both walls, surface again
        tower.Step();
    }
    EXPECT_GT(probed, 0);
    const int mask = LayerMask::GetMask("Jump Platform");
    RaycastHit hit;
    ASSERT_TRUE(tower.World().Raycast(Vector3(0, 0, 0), Vector3(0, 0, -1), hit, 10.0f, mask));
    EXPECT_NEAR(hit.point.z, -0.9f, 0.02f);
    EXPECT_GT(hit.normal.z, 0.9f);
    ASSERT_TRUE(tower.World().Raycast(Vector3(0, 0, -10), Vector3(0, 0, 1), hit, 10.0f, mask));
    EXPECT_NEAR(hit.point.z, -2.0f, 0.02f);
    EXPECT_LT(hit.normal.z, -0.9f);
    ASSERT_TRUE(tower.World().Raycast(Vector3(0, 5, -1.45f), Vector3(0, -1, 0), hit, 10.0f, mask));
    EXPECT_NEAR(hit.point.y, 0.15f, 1e-4f);
}

TEST_F(PhysicsQueriesTest, SwitchedOffCollidersLeaveTheSimulationAndComeBackWhole) {
    GameObject* floor = Box("Floor", Vector3(0.0f), BodyKind::Static, false, Vector3(10, 1, 10));
    GameObject* ring = Object("Ring", Vector3(0, 3, 0));
    ring->AddComponent<TurningFrame>();
    GameObject* gate = Object("Gate", Vector3(0, 3, 0), ring->GetTransform());
    gate->AddComponent<BoxCollider>()->SetIsTrigger(true);
    Steps(1);
    const int all = world->GetStats().worldObjects;  // the floor and the ring's frame
    floor->SetActive(false);
    ring->SetActive(false);
    Steps(1);
    EXPECT_EQ(world->GetStats().worldObjects, all - 2) << "switched off, still walked by every step";
    RaycastHit hit;
    EXPECT_FALSE(world->Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit, 20.0f));

    // Back in play: a ball dropped through the gate meets it and lands on the floor.
    floor->SetActive(true);
    ring->SetActive(true);
    GameObject* ball = Sphere("Ball", Vector3(0, 6, 0), 0.3f, BodyKind::Dynamic);
    Steps(100);
    EXPECT_EQ(world->GetStats().worldObjects, all + 1);
    EXPECT_EQ(LogOf(ball)->Count("TriggerEnter:Gate"), 1);
    EXPECT_EQ(LogOf(ball)->Count("CollisionEnter:Floor"), 1);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 0.8f, 0.05f);
    ASSERT_TRUE(world->Raycast(Vector3(2, 10, 0), Vector3(0, -1, 0), hit, 20.0f));
    EXPECT_EQ(hit.collider->GetGameObject(), floor);
}

}  // namespace
}  // namespace vornak::physicstest
