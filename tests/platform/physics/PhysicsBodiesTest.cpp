// Rigid bodies: write-back, force modes, explosions, constraints, kinematic moves, sleep, mass
// distribution, the engine's fixed step, and bit-identical reruns.

#include <cstring>

#include "platform/core/Random.h"
#include "platform/physics/PhysicsFixture.h"
#include "support/SceneHarness.h"

namespace vornak::physicstest {
namespace {

using PhysicsBodiesTest = PhysicsTest;

TEST_F(PhysicsBodiesTest, FallingBodyWritesItsPoseBackEachStep) {
    // A child of a moved parent: the write-back keeps the world pose, whatever the parent does.
    GameObject* holder = Object("Holder", Vector3(3, 0, 0));
    holder->GetTransform()->SetLocalRotation(Quat::Euler(0, 30, 0));
    GameObject* ball = Object("Ball", Vector3(3, 10, 0), holder->GetTransform());
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    const float dt = 0.02f, g = 9.81f;
    for (int n = 1; n <= 25; ++n) {
        Steps(1);
        // Semi-implicit Euler: v += g dt, then x += v dt.
        const float expected = 10.0f - g * dt * dt * static_cast<float>(n * (n + 1)) / 2.0f;
        ASSERT_NEAR(ball->GetTransform()->Position().y, expected, 1e-4f) << n;
        ASSERT_NEAR(ball->GetTransform()->Position().x, 3.0f, 1e-5f);
    }
    EXPECT_NEAR(rb->Velocity().y, -g * dt * 25.0f, 1e-4f);
    // Set from outside between steps: a teleport that keeps the velocity.
    ball->GetTransform()->SetPosition(Vector3(3, 50, 0));
    Steps(1);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 50.0f + (rb->Velocity().y) * dt, 1e-4f);
}

TEST_F(PhysicsBodiesTest, ForceModesChangeVelocityAtTheNextStep) {
    struct Case {
        ForceMode mode;
        float linear;   // expected velocity change from 10 N on a 2 kg body over 0.02 s
        float angular;  // from a torque of 1 on I = 0.2 (solid sphere, r 0.5, 2 kg)
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * 0.02f, 1.0f / 0.2f * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f, 1.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2.0f, 1.0f / 0.2f},
        {ForceMode::VelocityChange, 10.0f, 1.0f},
    };
    world->SetGravity(Vector3(0.0f));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* go = Sphere("B", Vector3(0, 0, 0), 0.5f, BodyKind::Dynamic);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetMass(2.0f);
        rb->SetAngularDrag(0.0f);
        EXPECT_NEAR(rb->InertiaTensor().y, 0.2f, 1e-5f);
        rb->AddForce(Vector3(10, 0, 0), c.mode);
        rb->AddTorque(Vector3(0, 1, 0), c.mode);
        EXPECT_EQ(rb->Velocity(), Vector3(0.0f));  // collected, not yet applied
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.linear, 1e-5f);
        EXPECT_NEAR(rb->AngularVelocity().y, c.angular, 1e-4f);
        Steps(1);  // applied once only
        EXPECT_NEAR(rb->Velocity().x, c.linear, 1e-5f);
        Scene::DestroyImmediate(go);
    }
    // Kinematic bodies ignore forces.
    GameObject* k = Box("K", Vector3(5, 0, 0), BodyKind::Kinematic);
    k->GetComponent<Rigidbody>()->AddForce(Vector3(100, 0, 0), ForceMode::VelocityChange);
    Steps(1);
    EXPECT_EQ(k->GetTransform()->Position(), Vector3(5, 0, 0));
}

TEST_F(PhysicsBodiesTest, ExplosionFallsOffWithDistanceAndLiftsWithTheModifier) {
    world->SetGravity(Vector3(0.0f));
    struct Case {
        Vector3 at;
        float radius, upwards;
        Vector3 expected;  // velocity change of a 1 kg body from an impulse of 100
    };
    const float s = 0.70710678f;
    const Case cases[] = {
        {Vector3(5, 0, 0), 10.0f, 0.0f, Vector3(50, 0, 0)},           // half way out: half the force
        {Vector3(0, 0, -2), 0.0f, 0.0f, Vector3(0, 0, -100)},         // radius 0: full force anywhere
        {Vector3(12, 0, 0), 10.0f, 0.0f, Vector3(0.0f)},              // outside the radius
        {Vector3(5, 0, 0), 10.0f, 5.0f, Vector3(50 * s, 50 * s, 0)},  // centred 5 below for direction
    };
    for (const Case& c : cases) {
        GameObject* go = Sphere("B", c.at, 0.5f, BodyKind::Dynamic);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->AddExplosionForce(100.0f, Vector3(0.0f), c.radius, c.upwards, ForceMode::Impulse);
        Steps(1);
        EXPECT_NEAR(glm::length(rb->Velocity() - c.expected), 0.0f, 1e-3f) << c.at.x << " " << c.upwards;
        Scene::DestroyImmediate(go);
    }
}

TEST_F(PhysicsBodiesTest, FrozenAxesHoldAgainstGravityAndWrittenVelocity) {
    GameObject* go = Sphere("B", Vector3(0, 5, 0), 0.5f, BodyKind::Dynamic);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    rb->SetVelocity(Vector3(1, 4, 0));
    rb->AddTorque(Vector3(0, 50, 0), ForceMode::Impulse);
    Steps(10);
    EXPECT_NEAR(go->GetTransform()->Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(go->GetTransform()->Position().x, 0.2f, 1e-4f);
    EXPECT_NEAR(glm::length(rb->AngularVelocity()), 0.0f, 1e-6f);
}

TEST_F(PhysicsBodiesTest, KinematicMovePositionSweepsAndPushes) {
    world->SetGravity(Vector3(0.0f));
    GameObject* pusher = Box("Pusher", Vector3(-1.2f, 0, 0), BodyKind::Kinematic);
    GameObject* crate = Box("Crate", Vector3(0, 0, 0), BodyKind::Dynamic);
    auto* k = pusher->GetComponent<Rigidbody>();
    for (int i = 1; i <= 20; ++i) {
        k->MovePosition(Vector3(-1.2f + 0.05f * static_cast<float>(i), 0, 0));
        EXPECT_NEAR(pusher->GetTransform()->Position().x, -1.2f + 0.05f * static_cast<float>(i - 1), 1e-5f);
        Steps(1);
        EXPECT_NEAR(pusher->GetTransform()->Position().x, -1.2f + 0.05f * static_cast<float>(i), 1e-5f);
    }
    // The pusher's front reached x = 0.3; the crate was shoved ahead of it.
    EXPECT_GT(crate->GetTransform()->Position().x, 0.5f);
    EXPECT_GT(LogOf(crate)->Count("CollisionEnter:Pusher"), 0);

    // Setting a kinematic transform is a teleport: no push.
    GameObject* other = Box("Other", Vector3(10, 0, 0), BodyKind::Dynamic);
    pusher->GetTransform()->SetPosition(Vector3(9.2f, 0, 0));
    Steps(1);
    EXPECT_LT(glm::length(other->GetComponent<Rigidbody>()->Velocity()), 5.0f);
}

TEST_F(PhysicsBodiesTest, SleepingBodiesStayPutUntilWoken) {
    GameObject* go = Sphere("B", Vector3(0, 5, 0), 0.5f, BodyKind::Dynamic);
    auto* rb = go->GetComponent<Rigidbody>();
    Steps(1);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    const float y = go->GetTransform()->Position().y;
    Steps(5);
    EXPECT_EQ(go->GetTransform()->Position().y, y);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    Steps(5);
    EXPECT_LT(go->GetTransform()->Position().y, y);
}

TEST_F(PhysicsBodiesTest, MassSpreadsOverSolidCollidersByVolume) {
    GameObject* root = Object("Root", Vector3(0, 0, 0));
    auto* rb = root->AddComponent<Rigidbody>();
    // A 1 m^3 box at x = 0 and a 3 m^3 box at x = 4: centre of mass at x = 3.
    root->AddComponent<BoxCollider>();
    GameObject* big = Object("Big", Vector3(4, 0, 0), root->GetTransform());
    big->AddComponent<BoxCollider>()->SetSize(Vector3(3, 1, 1));
    // Triggers carry no mass.
    GameObject* sensor = Object("Sensor", Vector3(-10, 0, 0), root->GetTransform());
    auto* sc = sensor->AddComponent<SphereCollider>();
    sc->SetRadius(3.0f);
    sc->SetIsTrigger(true);
    EXPECT_NEAR(rb->CenterOfMass().x, 3.0f, 1e-5f);
    EXPECT_NEAR(rb->WorldCenterOfMass().x, 3.0f, 1e-5f);
    rb->SetDensity(2.0f);
    EXPECT_NEAR(rb->Mass(), 8.0f, 1e-5f);
    // About y: box parts (m/12)(x^2 + z^2) plus m d^2, with m = 2 and 6 at d = 3 and 1.
    const float iy = 2.0f / 12.0f * 2.0f + 2.0f * 9.0f + 6.0f / 12.0f * 10.0f + 6.0f * 1.0f;
    EXPECT_NEAR(rb->InertiaTensor().y, iy, 0.05f);
    rb->SetCenterOfMass(Vector3(0, 1, 0));
    EXPECT_EQ(rb->CenterOfMass(), Vector3(0, 1, 0));
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->CenterOfMass().x, 3.0f, 1e-5f);

    // The body spins about its centre of mass while the transform keeps its own origin.
    world->SetGravity(Vector3(0.0f));
    rb->SetAngularDrag(0.0f);
    rb->SetAngularVelocity(Vector3(0, 1, 0));
    Steps(50);
    const Vector3 com = rb->WorldCenterOfMass();
    EXPECT_NEAR(com.x, 3.0f, 1e-3f);
    EXPECT_NEAR(com.z, 0.0f, 1e-3f);
    EXPECT_GT(glm::length(root->GetTransform()->Position()), 1.0f);
}

TEST_F(PhysicsBodiesTest, AddingABodyTurnsStaticCollidersIntoItsParts) {
    GameObject* slice = Object("Slice", Vector3(0, 5, 0));
    auto* box = slice->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    auto* rb = slice->AddComponent<Rigidbody>();
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    Steps(10);
    EXPECT_LT(slice->GetTransform()->Position().y, 5.0f);
    ASSERT_TRUE(world->Raycast(Vector3(0, 10, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.GetRigidbody(), rb);
    // Destroying the body leaves the collider static where the body left it.
    Scene::DestroyImmediate(rb);
    const float y = slice->GetTransform()->Position().y;
    Steps(10);
    EXPECT_EQ(slice->GetTransform()->Position().y, y);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
}

TEST_F(PhysicsBodiesTest, TheEngineStepsPhysicsOncePerFixedStep) {
    GameObject* go = Sphere("B", Vector3(0, 0, 0), 0.5f, BodyKind::Dynamic);
    scene->StepFrames(30, 1.0f / 60.0f);  // half a second: 25 fixed steps
    EXPECT_EQ(world->GetStats().steps, 25);
    const float n = 25.0f;
    EXPECT_NEAR(go->GetTransform()->Position().y, -9.81f * 0.0004f * n * (n + 1) / 2.0f, 1e-4f);
}

TEST_F(PhysicsBodiesTest, BadConfigurationWarnsAndDoesNoHarm) {
    GameObject* go = Object("Bad", Vector3(0, 0, 0));
    auto broken = std::make_shared<CollisionMesh>();
    broken->positions = {Vector3(0), Vector3(1, 0, 0), Vector3(0, 0, 1)};
    broken->indices = {0, 1, 7};
    go->AddComponent<MeshCollider>()->SetMesh(broken);
    RaycastHit hit;
    EXPECT_FALSE(world->Raycast(Vector3(0.2f, 5, 0.2f), Vector3(0, -1, 0), hit));
    EXPECT_TRUE(Log::RecentContains("index 2 names vertex 7 of 3"));

    // A concave mesh on a non-kinematic body is used as its hull.
    GameObject* dyn = Object("Dyn", Vector3(0, 10, 0));
    dyn->AddComponent<MeshCollider>()->SetMesh(CubeMesh());
    dyn->AddComponent<Rigidbody>();
    Steps(1);
    EXPECT_TRUE(Log::RecentContains("its convex hull is used instead"));
    ASSERT_TRUE(world->Raycast(Vector3(0, 20, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->GetGameObject(), dyn);

    auto* rb = dyn->GetComponent<Rigidbody>();
    rb->SetMass(-1.0f);
    EXPECT_GT(rb->Mass(), 0.0f);
    EXPECT_TRUE(Log::RecentContains("mass -1 must be positive"));
    EXPECT_EQ(LayerMask::GetMask("No Such Layer"), 0);
    EXPECT_TRUE(Log::RecentContains("no layer is named 'No Such Layer'"));
}

// Builds a pile of boxes dropped on a floor from seeded positions and runs it.
std::vector<float> RunPile(uint32_t seed) {
    vornak::test::FreshEngine fresh;
    Scene scene;
    PhysicsWorld& world = scene.GetSystem<PhysicsWorld>();
    GameObject* floor = scene.CreateGameObject("Floor");
    floor->GetTransform()->SetPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->SetSize(Vector3(20, 1, 20));
    Rng rng(seed);
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 24; ++i) {
        GameObject* go = scene.CreateGameObject("Box");
        go->GetTransform()->SetPositionAndRotation(
            Vector3(rng.Range(-1.0f, 1.0f), 1.0f + 1.1f * static_cast<float>(i), rng.Range(-1.0f, 1.0f)),
            Quat::Euler(rng.Range(0.0f, 90.0f), rng.Range(0.0f, 90.0f), 0));
        if (i % 3 == 0)
            go->AddComponent<SphereCollider>();
        else
            go->AddComponent<BoxCollider>();
        bodies.push_back(go->AddComponent<Rigidbody>());
    }
    for (int s = 0; s < 200; ++s) {
        if (s == 50) bodies[5]->AddExplosionForce(30.0f, Vector3(0, 0, 0), 20.0f, 1.0f, ForceMode::Impulse);
        world.Simulate(0.02f);
    }
    std::vector<float> out;
    for (Rigidbody* rb : bodies) {
        const Vector3 p = rb->Position();
        const Quaternion q = rb->Rotation();
        const Vector3 v = rb->Velocity();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
    }
    return out;
}

TEST(PhysicsDeterminismTest, SameSceneSameStepsGivesBitIdenticalResults) {
    const std::vector<float> a = RunPile(7);
    const std::vector<float> b = RunPile(7);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    const std::vector<float> c = RunPile(8);
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(float)), 0);
    // The pile came to rest on the floor.
    for (size_t i = 1; i < a.size(); i += 10) EXPECT_GT(a[i], 0.0f);
}

}  // namespace
}  // namespace vornak::physicstest
