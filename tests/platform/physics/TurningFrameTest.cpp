// Triggers kept in a turning frame answer queries and meet bodies as the same triggers on their
// own: two twin rings side by side, one with a frame and one without, turned and probed alike.

#include "platform/core/AllocCounter.h"
#include "platform/physics/PhysicsFixture.h"

namespace vornak::physicstest {
namespace {

constexpr int SLICES = 6;
constexpr float TWIN_OFFSET = 20.0f;  // the plain ring stands this far along +X

class TurningFrameTest : public PhysicsTest {
protected:
    // A ring of trigger slices (mesh triggers on kinematic bodies, as the tower's), a solid post
    // and a pickup under a pivot, at `x`.
    GameObject* Child(const std::string& name, GameObject* parent, const Vector3& local) {
        GameObject* go = scene->CreateGameObject(name, parent->GetTransform());
        go->GetTransform()->SetLocalPosition(local);
        return go;
    }
    GameObject* Ring(const std::string& name, float x, bool framed) {
        GameObject* seg = Object(name, Vector3(x, 0, 0));
        if (framed) seg->AddComponent<TurningFrame>();
        GameObject* part = Child(name + " Part", seg, Vector3(0.0f));
        part->GetTransform()->SetLocalScale(Vector3(1.2f, 1.0f, 1.2f));
        for (int i = 0; i < SLICES; ++i) {
            GameObject* pivot = Child("Pivot " + std::to_string(i), part, Vector3(0.0f));
            pivot->GetTransform()->SetLocalRotation(Quat::Euler(0, 60.0f * static_cast<float>(i), 0));
            // Each slice: a stretched cube out along its pivot's +Z.
            GameObject* slice = Child("Slice " + std::to_string(i), pivot, Vector3(0, 0, 2));
            slice->GetTransform()->SetLocalScale(Vector3(1.0f, 0.4f, 1.8f));
            auto* mc = slice->AddComponent<MeshCollider>();
            mc->SetMesh(mesh);
            mc->SetIsTrigger(true);
            slice->AddComponent<Rigidbody>()->SetIsKinematic(true);
        }
        GameObject* post = Child("Post", seg, Vector3(0, 1.0f, 0));
        post->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f, 2.0f, 0.5f));
        GameObject* pivot = Child("Pickup Pivot", seg, Vector3(0.0f));
        GameObject* pickup = Child("Pickup", pivot, Vector3(2.0f, 0.8f, 0));
        auto* sc = pickup->AddComponent<SphereCollider>();
        sc->SetRadius(0.3f);
        sc->SetIsTrigger(true);
        return seg;
    }

    void TurnBoth(float degrees) {
        for (GameObject* r : {framed, plain}) r->GetTransform()->SetLocalRotation(Quat::Euler(0, degrees, 0));
    }

    void SetUp() override {
        PhysicsTest::SetUp();
        mesh = CubeMesh();
        framed = Ring("Framed", 0.0f, true);
        plain = Ring("Plain", TWIN_OFFSET, false);
    }

    std::shared_ptr<CollisionMesh> mesh;
    GameObject* framed = nullptr;
    GameObject* plain = nullptr;
};

std::string Name(const Collider* c) {
    return c ? c->GetGameObject()->Name : "none";
}

TEST_F(TurningFrameTest, QueriesHitWhatTheTriggersOnTheirOwnHitWhileTheRingTurns) {
    EXPECT_EQ(framed->GetComponent<TurningFrame>()->MemberCount(), SLICES + 1);  // the post stays alone
    struct Probe {
        Vector3 origin, direction;
    };
    const Probe probes[] = {
        {{0, 5, -2}, {0, -1, 0}},       // down the lane, through slice tops
        {{1.3f, 5, 1.1f}, {0, -1, 0}},  // near a slice edge
        {{0, 0, -8}, {0, 0, 1}},        // across the ring, through two slices and the post
        {{-6, 0.1f, 0.5f}, {1, 0, 0.2f}}, {{2, 5, 0}, {0, -1, 0}},  // onto the pickup
    };
    RaycastHit a[16], b[16];
    Collider* oa[16];
    Collider* ob[16];
    for (int step = 0; step < 40; ++step) {
        TurnBoth(static_cast<float>(step) * 13.7f);
        for (const Probe& p : probes) {
            const Vector3 twin = p.origin + Vector3(TWIN_OFFSET, 0, 0);
            const int na = world->RaycastAll(p.origin, p.direction, a, 16, 12.0f);
            const int nb = world->RaycastAll(twin, p.direction, b, 16, 12.0f);
            ASSERT_EQ(na, nb) << "step " << step;
            for (int i = 0; i < na; ++i) {
                EXPECT_EQ(Name(a[i].collider), Name(b[i].collider)) << "step " << step << " hit " << i;
                EXPECT_NEAR(a[i].distance, b[i].distance, 1e-4f);
                EXPECT_NEAR(glm::distance(a[i].normal, b[i].normal), 0.0f, 1e-3f);
            }
            RaycastHit na1, nb1;
            const bool ha = world->Raycast(p.origin, p.direction, na1, 12.0f);
            ASSERT_EQ(ha, world->Raycast(twin, p.direction, nb1, 12.0f));
            if (ha) {
                EXPECT_EQ(Name(na1.collider), Name(nb1.collider));
                EXPECT_NEAR(na1.distance, nb1.distance, 1e-4f);
            }
            // Without triggers only the post is left.
            EXPECT_EQ(world->RaycastAll(p.origin, p.direction, a, 16, 12.0f,
                                        LayerMask::DEFAULT_RAYCAST_LAYERS, QueryTriggerInteraction::Ignore),
                      world->RaycastAll(twin, p.direction, b, 16, 12.0f, LayerMask::DEFAULT_RAYCAST_LAYERS,
                                        QueryTriggerInteraction::Ignore));
            RaycastHit sa, sb;
            const bool hsa = world->SphereCast(p.origin, 0.25f, p.direction, sa, 12.0f);
            ASSERT_EQ(hsa, world->SphereCast(twin, 0.25f, p.direction, sb, 12.0f));
            if (hsa) {
                EXPECT_EQ(Name(sa.collider), Name(sb.collider));
            }
        }
        const int ca = world->OverlapSphere(Vector3(0, 0, -2), 0.8f, oa, 16);
        ASSERT_EQ(ca, world->OverlapSphere(Vector3(TWIN_OFFSET, 0, -2), 0.8f, ob, 16));
        for (int i = 0; i < ca; ++i) EXPECT_EQ(Name(oa[i]), Name(ob[i]));
    }
}

TEST_F(TurningFrameTest, TurningMovesOneObjectAndBodiesMeetTheSameTriggers) {
    // Balls as the game's: a dynamic body with a solid sphere and, on a child, a trigger sphere.
    auto ball = [&](const std::string& name, float x) {
        GameObject* go = Sphere(name, Vector3(x, 2.0f, -2.0f), 0.3f, BodyKind::Dynamic);
        GameObject* sensor = Object(name + " Sensor", Vector3(x, 2.0f, -2.0f), go->GetTransform());
        auto* sc = sensor->AddComponent<SphereCollider>();
        sc->SetRadius(0.35f);
        sc->SetIsTrigger(true);
        sensor->AddComponent<ContactLog>();
        return std::pair{go, sensor};
    };
    auto [ballA, sensorA] = ball("Ball", 0.0f);
    auto [ballB, sensorB] = ball("Ball", TWIN_OFFSET);
    for (int step = 0; step < 150; ++step) {
        TurnBoth(static_cast<float>(step) * 4.0f);
        // Kicked up again below the ring, it keeps crossing it.
        for (GameObject* b : {ballA, ballB})
            if (b->GetTransform()->Position().y < -1.5f)
                b->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 7.0f, 0));
        Steps(1);
        if (step == 10) {
            world->SyncTransforms();
            TurnBoth(77.0f);
            world->SyncTransforms();
            // The plain ring moves its slices, pickup and post; the framed one itself and its post.
            EXPECT_EQ(world->GetStats().movedLastSync, (SLICES + 2) + 2);
        }
    }
    for (auto [a, b] : {std::pair{ballA, ballB}, std::pair{sensorA, sensorB}}) {
        EXPECT_EQ(LogOf(a)->events, LogOf(b)->events) << a->Name;
        EXPECT_GT(LogOf(a)->Count("TriggerEnter:Slice"), 0) << a->Name;
    }
}

TEST_F(TurningFrameTest, TriggersLeaveAndRejoinWithTheirObjectsAndTheFrame) {
    RaycastHit hit;
    auto firstDown = [&](float x) {
        return world->Raycast(Vector3(x, 5, -2.4f), Vector3(0, -1, 0), hit, 10.0f) ? Name(hit.collider)
                                                                                   : "none";
    };
    TurningFrame* frame = framed->GetComponent<TurningFrame>();
    const std::string under = firstDown(0.0f);
    ASSERT_EQ(under, firstDown(TWIN_OFFSET));
    ASSERT_NE(under, "none");
    GameObject* slice = nullptr;
    for (Transform* t : framed->GetTransform()->GetChild(0)->Children())
        if (t->GetChild(0)->GetGameObject()->Name == under) slice = t->GetChild(0)->GetGameObject();
    ASSERT_NE(slice, nullptr);

    slice->SetActive(false);
    EXPECT_EQ(frame->MemberCount(), SLICES);
    EXPECT_EQ(firstDown(0.0f), "none");
    slice->SetActive(true);
    EXPECT_EQ(frame->MemberCount(), SLICES + 1);
    EXPECT_EQ(firstDown(0.0f), under);

    // Without the frame the triggers stand alone and answer as before; with it back they rejoin.
    frame->SetEnabled(false);
    EXPECT_EQ(frame->MemberCount(), 0);
    TurnBoth(30.0f);
    EXPECT_EQ(firstDown(0.0f), firstDown(TWIN_OFFSET));
    frame->SetEnabled(true);
    EXPECT_EQ(frame->MemberCount(), SLICES + 1);
    TurnBoth(45.0f);
    EXPECT_EQ(firstDown(0.0f), firstDown(TWIN_OFFSET));

    // A slice moved within the ring (and one scaled) is met where it now is.
    slice->GetTransform()->SetLocalPosition(Vector3(0, -1.0f, 2));
    slice->GetTransform()->SetLocalScale(Vector3(1.0f, 0.8f, 1.8f));
    for (Transform* t : plain->GetTransform()->GetChild(0)->Children())
        if (t->GetChild(0)->GetGameObject()->Name == under) {
            t->GetChild(0)->SetLocalPosition(Vector3(0, -1.0f, 2));
            t->GetChild(0)->SetLocalScale(Vector3(1.0f, 0.8f, 1.8f));
        }
    for (float x : {-0.6f, 0.0f, 0.6f}) {
        RaycastHit a, b;
        ASSERT_EQ(world->Raycast(Vector3(x, 5, -2.4f), Vector3(0, -1, 0), a, 10.0f),
                  world->Raycast(Vector3(x + TWIN_OFFSET, 5, -2.4f), Vector3(0, -1, 0), b, 10.0f));
        EXPECT_EQ(Name(a.collider), Name(b.collider));
        EXPECT_NEAR(a.distance, b.distance, 1e-4f);
    }

    // Its pivot turned half round (a move between the trigger and the frame), with no step before
    // the next query: met where it went, not where it was.
    Transform* pivot = slice->GetTransform()->Parent();
    auto meets = [&](const Vector3& at) {
        RaycastHit all[16];
        const int n = world->RaycastAll(Vector3(at.x, 5, at.z), Vector3(0, -1, 0), all, 16, 10.0f);
        for (int i = 0; i < n; ++i)
            if (Name(all[i].collider) == under) return true;
        return false;
    };
    const Vector3 was = slice->GetTransform()->Position();
    pivot->SetLocalRotation(pivot->LocalRotation() * Quat::Euler(0, 180.0f, 0));
    EXPECT_TRUE(meets(slice->GetTransform()->Position()));
    EXPECT_FALSE(meets(was));

    // A frame destroyed hands its triggers back too.
    Scene::DestroyImmediate(frame);
    EXPECT_EQ(firstDown(0.0f), firstDown(TWIN_OFFSET));
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(TurningFrameTest, TurningTheFramedRingAndProbingItAllocatesNothing) {
    if (!AllocCounter::Counting()) GTEST_SKIP() << "this build does not count allocations";
    struct Counter : Component {
        int contacts = 0;
        void OnTriggerEnter(Collider*) override { ++contacts; }
        void OnTriggerStay(Collider*) override { ++contacts; }
    };
    plain->SetActive(false);
    GameObject* ball = Object("Ball", Vector3(0, 1, -2));
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    auto* counter = ball->AddComponent<Counter>();
    GameObject* slice = framed->GetTransform()->GetChild(0)->GetChild(2)->GetChild(0)->GetGameObject();
    RaycastHit hits[8];
    RaycastHit one;
    Collider* found[8];
    auto frame = [&](int i) {
        // A slice breaks away and comes back; the ball goes up and down through the ring.
        if (i % 30 == 0) slice->SetActive(!slice->ActiveSelf());
        framed->GetTransform()->SetLocalRotation(Quat::Euler(0, static_cast<float>(i) * 3.0f, 0));
        rb->SetVelocity(Vector3(0, (i % 20) < 10 ? -3.0f : 3.0f, 0));
        world->RaycastAll(Vector3(0, 5, -2), Vector3(0, -1, 0), hits, 8, 10.0f);
        world->Raycast(Vector3(0.5f, 5, -2), Vector3(0, -1, 0), one, 10.0f);
        world->SphereCast(Vector3(0, 5, -2), 0.2f, Vector3(0, -1, 0), one, 10.0f);
        world->OverlapSphere(Vector3(0, 0, -2), 0.5f, found, 8);
        world->Simulate(0.02f);
    };
    constexpr int CYCLE = 60;  // both toggles of the slice and three of the ball
    for (int i = 0; i < CYCLE; ++i) frame(i);
    AllocScope scope;
    const int before = counter->contacts;
    for (int i = CYCLE; i < 3 * CYCLE; ++i) frame(i);
    EXPECT_EQ(scope.Allocations(), 0u);
    EXPECT_EQ(scope.MallocCalls(), 0u);
    EXPECT_GT(counter->contacts, before);
}
#endif

}  // namespace
}  // namespace vornak::physicstest
