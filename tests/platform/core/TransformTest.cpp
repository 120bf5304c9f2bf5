// Transforms: local and world poses under rotated and scaled parents, re-parenting, sibling order,
// Euler angles and change counting.

#include <gtest/gtest.h>

#include "platform/core/VectorNear.h"
#include "support/SceneHarness.h"

using namespace vornak::engine;

namespace {

using vornak::engine::enginetest::Near;
testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f) {
    // Compare what the rotations do rather than their components (q and -q are the same turn).
    for (const Vector3& v : {Vec::Right(), Vec::Up(), Vec::Forward()})
        if (Vec::Angle(a * v, b * v) > degrees)
            return testing::AssertionFailure()
                   << "rotations differ by " << Vec::Angle(a * v, b * v) << " degrees";
    return testing::AssertionSuccess();
}

using TransformTest = vornak::test::SceneHarness;

TEST_F(TransformTest, WorldAndLocalThroughRotatedScaledParent) {
    Transform* parent = Make("parent")->GetTransform();
    parent->SetLocalPosition({1, 2, 3});
    parent->SetLocalRotation(Quat::Euler(0, 90, 0));  // +Z turns to +X, +X to -Z
    parent->SetLocalScale({2, 2, 2});
    Transform* child = Make("child", parent)->GetTransform();
    child->SetLocalPosition({1, 0, 0});
    child->SetLocalRotation(Quat::Euler(0, 90, 0));

    EXPECT_TRUE(Near(child->Position(), {1, 2, 1}));
    EXPECT_TRUE(SameRotation(child->Rotation(), Quat::Euler(0, 180, 0)));
    EXPECT_TRUE(Near(child->Forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(child->LossyScale(), {2, 2, 2}));

    EXPECT_TRUE(Near(parent->TransformPoint({0, 0, 1}), {3, 2, 3}));
    EXPECT_TRUE(Near(parent->InverseTransformPoint({3, 2, 3}), {0, 0, 1}));
    EXPECT_TRUE(Near(parent->TransformDirection({0, 0, 1}), {1, 0, 0}));  // no scale
    EXPECT_TRUE(Near(parent->TransformVector({0, 0, 1}), {2, 0, 0}));     // with scale
    EXPECT_TRUE(Near(parent->InverseTransformVector({2, 0, 0}), {0, 0, 1}));
    EXPECT_TRUE(Near(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1}));

    // Setting the world pose writes the matching local pose.
    child->SetPosition({5, 0, 3});
    EXPECT_TRUE(Near(child->LocalPosition(), {0, -1, 2}));
    EXPECT_TRUE(Near(child->Position(), {5, 0, 3}));
    child->SetRotation(Quat::Identity());
    EXPECT_TRUE(SameRotation(child->LocalRotation(), Quat::Euler(0, -90, 0)));

    // Moving the parent carries the child.
    parent->SetPosition({0, 0, 0});
    EXPECT_TRUE(Near(child->Position(), {4, -2, 0}));

    // Translate in the object's own frame ignores scale; in world space it is a plain offset.
    child->SetRotation(Quat::Euler(0, 90, 0));
    child->Translate({0, 0, 1});
    EXPECT_TRUE(Near(child->Position(), {5, -2, 0}));
    child->Translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(Near(child->Position(), {5, -2, 1}));
}

TEST_F(TransformTest, SetParentKeepsOrReplacesTheWorldPose) {
    Transform* parent = Make("parent")->GetTransform();
    parent->SetPositionAndRotation({10, 0, 0}, Quat::Euler(0, 0, 90));
    parent->SetLocalScale({2, 1, 1});

    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "keeping the world pose" : "keeping the local pose");
        Transform* t = Make("t")->GetTransform();
        t->SetPositionAndRotation({1, 2, 3}, Quat::Euler(30, 0, 0));
        t->SetParent(parent, keep);
        if (keep) {
            EXPECT_TRUE(Near(t->Position(), {1, 2, 3}));
            EXPECT_TRUE(SameRotation(t->Rotation(), Quat::Euler(30, 0, 0)));
        } else {
            EXPECT_TRUE(Near(t->LocalPosition(), {1, 2, 3}));
            EXPECT_TRUE(Near(t->Position(), parent->TransformPoint({1, 2, 3})));
        }
        // And back out: the world pose seen now is kept.
        const Vector3 before = t->Position();
        t->SetParent(nullptr);
        EXPECT_TRUE(Near(t->Position(), before));
        EXPECT_TRUE(Near(t->LocalPosition(), before));
    }
}

TEST_F(TransformTest, ParentingRejectsCyclesAndKeepsSiblingOrder) {
    Transform* root = Make("root")->GetTransform();
    Transform* a = Make("a", root)->GetTransform();
    Transform* b = Make("b", root)->GetTransform();
    Transform* c = Make("c", root)->GetTransform();
    Transform* deep = Make("deep", a)->GetTransform();

    root->SetParent(deep);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_TRUE(Log::RecentContains("own descendant"));

    auto order = [&] {
        std::string s;
        for (Transform* t : root->Children()) s += t->GetGameObject()->Name;
        return s;
    };
    EXPECT_EQ(order(), "abc");
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    c->SetAsFirstSibling();
    EXPECT_EQ(order(), "cab");
    a->SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(order(), "cba");
    b->SetAsLastSibling();
    EXPECT_EQ(order(), "cab");
    EXPECT_EQ(root->GetChild(1), a);
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_TRUE(Log::RecentContains("out of bounds"));

    EXPECT_EQ(root->Find("a/deep"), deep);
    EXPECT_EQ(root->Find("a/nothing"), nullptr);
    EXPECT_TRUE(deep->IsChildOf(root));
    EXPECT_EQ(deep->Root(), root);

    root->DetachChildren();
    EXPECT_EQ(root->ChildCount(), 0);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(deep->Parent(), a);
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    struct Case {
        Vector3 euler, input, expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   // positive yaw turns +Z towards +X
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // positive pitch turns +Z down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   // positive roll turns +X up
        {{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        // Z first: X goes to Y, then the pitch takes Y to Z (the other order would give Y).
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // Z then Y: X to Y, which the yaw leaves alone (yaw first would give -Z).
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << " " << c.euler.y << " " << c.euler.z);
        EXPECT_TRUE(Near(Quat::Euler(c.euler) * c.input, c.expected));
    }
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const Vector3 angles[] = {
        {0, 0, 0},     {10, 20, 30},   {-10, -20, -30}, {89, 45, 10}, {90, 30, 0},
        {-90, 30, 0},  {270, 10, 0},   {45, 350, 180},  {120, 0, 0},  {0, 359, 1},
        {179, 181, 5}, {30, 200, 300}, {89.9f, 10, 20},
    };
    for (const Vector3& e : angles) {
        SCOPED_TRACE(testing::Message() << "euler " << e.x << " " << e.y << " " << e.z);
        const Quaternion q = Quat::Euler(e);
        const Vector3 back = Quat::ToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        EXPECT_TRUE(SameRotation(Quat::Euler(back), q, 0.05f));
    }
    // Angles that are already in range come back as given.
    EXPECT_TRUE(Near(Quat::ToEuler(Quat::Euler(10, 20, 30)), {10, 20, 30}, 1e-3f));
    EXPECT_TRUE(Near(Quat::ToEuler(Quat::Euler(-10, 0, 0)), {350, 0, 0}, 1e-3f));

    Transform* t = Make()->GetTransform();
    t->SetLocalEulerAngles({0, 45, 0});
    EXPECT_TRUE(Near(t->EulerAngles(), {0, 45, 0}, 1e-3f));
}

TEST_F(TransformTest, PoseVersionFollowsOwnAndParentMoves) {
    Transform* root = Make("root")->GetTransform();
    Transform* child = Make("child", root)->GetTransform();
    Transform* sibling = Make("sibling")->GetTransform();

    uint64_t v = child->PoseVersion();
    (void)child->Position();
    EXPECT_EQ(child->PoseVersion(), v);  // reading changes nothing
    sibling->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(child->PoseVersion(), v);

    root->SetLocalPosition({0, 1, 0});
    EXPECT_NE(child->PoseVersion(), v);
    v = child->PoseVersion();
    root->Rotate({0, 10, 0});
    EXPECT_NE(child->PoseVersion(), v);
    v = child->PoseVersion();
    child->SetLocalScale({2, 2, 2});
    EXPECT_NE(child->PoseVersion(), v);
    v = child->PoseVersion();
    child->SetParent(sibling);
    EXPECT_NE(child->PoseVersion(), v);
    // The cached world pose follows the new parent.
    const Vector3 before = child->Position();
    v = child->PoseVersion();
    sibling->SetLocalPosition({5, 0, 0});
    EXPECT_NE(child->PoseVersion(), v);
    EXPECT_TRUE(Near(child->Position(), before + Vector3(4, 0, 0)));
}

TEST_F(TransformTest, RotateAroundAndLookAt) {
    Transform* t = Make()->GetTransform();
    t->SetPosition({1, 0, 0});
    t->RotateAround({0, 0, 0}, Vec::Up(), 90);
    EXPECT_TRUE(Near(t->Position(), {0, 0, -1}));
    EXPECT_TRUE(SameRotation(t->Rotation(), Quat::Euler(0, 90, 0)));

    t->LookAt({0, 0, 5});
    EXPECT_TRUE(Near(t->Forward(), {0, 0, 1}));
    EXPECT_TRUE(Near(t->Up(), {0, 1, 0}));
}

}  // namespace
