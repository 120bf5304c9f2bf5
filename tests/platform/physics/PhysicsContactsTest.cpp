// Contact rules, enter/stay/exit, exits on disable and destroy, compound children and the order
// of delivery.

#include "platform/physics/PhysicsFixture.h"

namespace vornak::physicstest {
namespace {

struct Side {
    BodyKind kind;
    bool trigger;
    const char* name;
};

const Side SIDES[] = {
    {BodyKind::Static, false, "static"},       {BodyKind::Static, true, "static trigger"},
    {BodyKind::Kinematic, false, "kinematic"}, {BodyKind::Kinematic, true, "kinematic trigger"},
    {BodyKind::Dynamic, false, "dynamic"},     {BodyKind::Dynamic, true, "dynamic trigger"},
};

enum class Expect { None, Trigger, Collision };

Expect Rule(const Side& a, const Side& b) {
    const bool anyBody = a.kind != BodyKind::Static || b.kind != BodyKind::Static;
    if (a.trigger || b.trigger) return anyBody ? Expect::Trigger : Expect::None;
    return (a.kind == BodyKind::Dynamic || b.kind == BodyKind::Dynamic) ? Expect::Collision : Expect::None;
}

using PhysicsContactsTest = PhysicsTest;

TEST_F(PhysicsContactsTest, EveryPairOfKindsFollowsTheContactRules) {
    for (const Side& sa : SIDES) {
        for (const Side& sb : SIDES) {
            SCOPED_TRACE(std::string(sa.name) + " vs " + sb.name);
            GameObject* a = Box("A", Vector3(0, 0, 0), sa.kind, sa.trigger);
            GameObject* b = Box("B", Vector3(0.6f, 0, 0), sb.kind, sb.trigger);
            Steps(1);
            const Expect e = Rule(sa, sb);
            for (GameObject* go : {a, b}) {
                ContactLog* log = LogOf(go);
                EXPECT_EQ(log->Count("TriggerEnter"), e == Expect::Trigger ? 1 : 0);
                EXPECT_EQ(log->Count("CollisionEnter"), e == Expect::Collision ? 1 : 0);
                EXPECT_EQ(log->events.size(), e == Expect::None ? 0u : 1u);
            }
            Scene::DestroyImmediate(a);
            Scene::DestroyImmediate(b);
            Steps(1);  // exits of the destroyed pair go out here, to objects that are gone
        }
    }
}

TEST_F(PhysicsContactsTest, TriggerPassThroughGivesEnterStaysAndExit) {
    GameObject* gate = Box("Gate", Vector3(0, 0, 0), BodyKind::Static, true);
    GameObject* ball = Sphere("Ball", Vector3(-3, 0, 0), 0.25f, BodyKind::Dynamic);
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    // Moved by its transform: a teleport each step, through the gate and out.
    std::vector<std::string> seen;
    for (int i = 0; i <= 12; ++i) {
        ball->GetTransform()->SetPosition(Vector3(-3.0f + 0.5f * i, 0, 0));
        Steps(1);
    }
    const auto& ev = LogOf(ball)->events;
    // Overlapping from x = -0.75 to 0.75 exclusive: steps at -0.5, 0, 0.5.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0], "TriggerEnter:Gate");
    EXPECT_EQ(ev[1], "TriggerStay:Gate");
    EXPECT_EQ(ev[2], "TriggerStay:Gate");
    EXPECT_EQ(ev[3], "TriggerExit:Gate");
    EXPECT_EQ(LogOf(gate)->events.size(), 4u);
    EXPECT_EQ(LogOf(gate)->events.back(), "TriggerExit:Ball");
}

TEST_F(PhysicsContactsTest, DisablingOrDestroyingAColliderMidContactSendsExit) {
    GameObject* trigger = Box("Trigger", Vector3(0, 0, 0), BodyKind::Static, true);
    GameObject* body = Box("Body", Vector3(0.2f, 0, 0), BodyKind::Kinematic);
    Steps(1);
    ASSERT_EQ(LogOf(body)->events, std::vector<std::string>{"TriggerEnter:Trigger"});

    trigger->GetComponent<BoxCollider>()->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(LogOf(body)->events.back(), "TriggerExit:Trigger");
    EXPECT_EQ(LogOf(trigger)->events.back(), "TriggerExit:Body");
    Steps(2);
    EXPECT_EQ(LogOf(body)->Count("TriggerExit"), 1);

    trigger->GetComponent<BoxCollider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(LogOf(body)->events.back(), "TriggerEnter:Trigger");

    // Destroyed while touching: the survivor hears of it, with the collider gone.
    Scene::DestroyImmediate(trigger);
    Steps(1);
    EXPECT_EQ(LogOf(body)->events.back(), "TriggerExit:null");
    Steps(1);
    EXPECT_EQ(LogOf(body)->Count("TriggerExit"), 2);

    // Deactivating the object of a solid collider ends a collision the same way.
    GameObject* floor = Box("Floor", Vector3(20, -1, 0), BodyKind::Static, false, Vector3(4, 1, 4));
    GameObject* crate = Box("Crate", Vector3(20, -0.005f, 0), BodyKind::Dynamic);
    Steps(1);
    EXPECT_EQ(LogOf(crate)->Count("CollisionEnter"), 1);
    floor->SetActive(false);
    Steps(1);
    EXPECT_EQ(LogOf(crate)->events.back(), "CollisionExit:Floor");
    EXPECT_EQ(LogOf(crate)->collisions.back().contactCount, 0);
}

TEST_F(PhysicsContactsTest, ChildCollidersOfABodyAreNamedInTheirOwnContacts) {
    // A body with three child boxes (no bodies of their own): a gate around the first, a solid
    // floor under the last, so neither can be mistaken for the body's first collider.
    GameObject* root = Object("Root", Vector3(0, 0, 0));
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    root->AddComponent<ContactLog>();
    GameObject* left = Object("Left", Vector3(-2, 0, 0), root->GetTransform());
    left->AddComponent<BoxCollider>();
    left->AddComponent<ContactLog>();
    Object("Middle", Vector3(0, 0, 0), root->GetTransform())->AddComponent<BoxCollider>();
    GameObject* right = Object("Right", Vector3(2, 0, 0), root->GetTransform());
    right->AddComponent<BoxCollider>();
    GameObject* leftGate = Box("LeftGate", Vector3(-2, 0, 0), BodyKind::Static, true, Vector3(0.5f));
    GameObject* rightFloor =
        Box("RightFloor", Vector3(2, -0.95f, 0), BodyKind::Static, false, Vector3(1, 1, 1));

    Steps(1);
    EXPECT_EQ(right->GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
    EXPECT_EQ(LogOf(leftGate)->events, std::vector<std::string>{"TriggerEnter:Left"});
    EXPECT_EQ(LogOf(rightFloor)->events, std::vector<std::string>{"CollisionEnter:Right"});
    // The body's object hears both (its colliders' contacts), the left child only its own.
    EXPECT_EQ(LogOf(root)->Count("TriggerEnter:LeftGate"), 1);
    EXPECT_EQ(LogOf(root)->Count("CollisionEnter:RightFloor"), 1);
    EXPECT_EQ(LogOf(left)->events, std::vector<std::string>{"TriggerEnter:LeftGate"});
    ASSERT_FALSE(LogOf(root)->firstContacts.empty());
    const ContactPoint& cp = LogOf(root)->firstContacts.back();
    EXPECT_EQ(cp.thisCollider, right->GetComponent<BoxCollider>());
    EXPECT_EQ(cp.otherCollider, rightFloor->GetComponent<BoxCollider>());
    EXPECT_GT(cp.normal.y, 0.9f);  // from the floor towards the body
    EXPECT_NEAR(cp.point.x, 2.0f, 0.51f);
    const ContactPoint& seen = LogOf(rightFloor)->firstContacts.back();
    EXPECT_EQ(seen.thisCollider, rightFloor->GetComponent<BoxCollider>());
    EXPECT_LT(seen.normal.y, -0.9f);
}

TEST_F(PhysicsContactsTest, PairsArriveInRegistrationOrderWhateverTheirPositions) {
    GameObject* t3 = Box("T3", Vector3(0.3f, 0, 0), BodyKind::Static, true);
    GameObject* t1 = Box("T1", Vector3(-0.3f, 0, 0), BodyKind::Static, true);
    GameObject* t2 = Box("T2", Vector3(0, 0.3f, 0), BodyKind::Static, true);
    (void)t1;
    (void)t2;
    (void)t3;
    GameObject* body = Box("Body", Vector3(0, 0, 0), BodyKind::Kinematic);
    body->AddComponent<ContactLog>();  // a second component on the same object hears the same
    Steps(1);
    const std::vector<std::string> want{"TriggerEnter:T3", "TriggerEnter:T1", "TriggerEnter:T2"};
    EXPECT_EQ(LogOf(body)->events, want);
    std::vector<ContactLog*> logs;
    body->GetComponents(logs);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[1]->events, want);
}

TEST_F(PhysicsContactsTest, IgnoredLayerPairsMakeNoContacts) {
    GameObject* a = Box("A", Vector3(0, 0, 0), BodyKind::Dynamic);
    GameObject* b = Box("B", Vector3(0.5f, 0, 0), BodyKind::Static, true);
    a->Layer = 8;
    b->Layer = 9;
    world->IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(world->GetIgnoreLayerCollision(9, 8));
    Steps(2);
    EXPECT_TRUE(LogOf(a)->events.empty());
    world->IgnoreLayerCollision(8, 9, false);
    Steps(1);
    EXPECT_EQ(LogOf(a)->events, std::vector<std::string>{"TriggerEnter:B"});
    // Moving an object to an ignored layer mid-contact ends the contact.
    world->IgnoreLayerCollision(8, 10);
    b->Layer = 10;
    Steps(1);
    EXPECT_EQ(LogOf(a)->events.back(), "TriggerExit:B");
}

TEST_F(PhysicsContactsTest, CollisionReportsRelativeVelocityAndImpulse) {
    Box("Floor", Vector3(0, -0.5f, 0), BodyKind::Static, false, Vector3(10, 1, 10));
    GameObject* ball = Sphere("Ball", Vector3(0, 0.5f, 0), 0.5f, BodyKind::Dynamic);
    ball->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, -3, 0));
    Steps(1);
    ContactLog* log = LogOf(ball);
    ASSERT_EQ(log->Count("CollisionEnter:Floor"), 1);
    const Collision& c = log->collisions.front();
    EXPECT_EQ(c.gameObject->Name, "Floor");
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.relativeVelocity.y, 3.0f, 1e-4f);  // the floor seen from the falling ball
    EXPECT_GT(c.impulse.y, 0.0f);                    // the floor pushed the ball up
    EXPECT_GT(log->firstContacts.front().normal.y, 0.99f);
    EXPECT_GE(ball->GetComponent<Rigidbody>()->Velocity().y, -0.01f);
}

}  // namespace
}  // namespace vornak::physicstest
