// Each kind of tween, stepped with exact frame times and checked against its formula.

#include <cmath>
#include <vector>

#include "platform/tween/TweenFixture.h"

namespace vornak::tweentest {
namespace {

using TweenKinds = TweenFixture;

TEST_F(TweenKinds, ValueTweensWriteEveryStepThroughTheirSetters) {
    float f = 2.0f;
    Vector2 v2(0.0f);
    Vector3 v3(1.0f);
    Color c(0, 0, 0, 0);
    Tweens::To([&] { return f; }, [&](float x) { f = x; }, 10.0f, 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(4, -8), 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return v3; }, [&](Vector3 x) { v3 = x; }, Vector3(5, 1, -3), 1.0f).SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 0.5f, 0, 1), 1.0f).SetEase(Ease::Linear);
    float eased = 0.0f;
    Tweens::To([&] { return eased; }, [&](float x) { eased = x; }, 1.0f, 1.0f);  // default OutQuad
    float curved = 0.0f;  // a curve from 0 up to 2 and back down to 1 as the ease
    Tweens::To([&] { return curved; }, [&](float x) { curved = x; }, 10.0f, 1.0f)
        .SetEase(AnimationCurve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}}));

    Step(2);  // a quarter of the way
    EXPECT_FLOAT_EQ(f, 4.0f);
    EXPECT_FLOAT_EQ(v2.x, 1.0f);
    EXPECT_FLOAT_EQ(v2.y, -2.0f);
    ExpectNear(v3, Vector3(2, 1, 0));
    EXPECT_FLOAT_EQ(c.g, 0.125f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    EXPECT_FLOAT_EQ(eased, 0.4375f);
    EXPECT_FLOAT_EQ(curved,
                    10.0f * AnimationCurve({{0, 0, 0, 0}, {0.5f, 2, 0, 0}, {1, 1, 0, 0}}).Evaluate(0.25f));

    Step(6);
    EXPECT_EQ(f, 10.0f);
    EXPECT_EQ(v2, Vector2(4, -8));
    EXPECT_EQ(v3, Vector3(5, 1, -3));
    EXPECT_EQ(c, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(eased, 1.0f);
    EXPECT_EQ(curved, 10.0f);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenKinds, IntTweenWritesWholeNumbersRoundedAwayFromZero) {
    // Linear 0 -> 3 over 8 frames passes 0.375, 0.75, 1.125, 1.5, 1.875, 2.25, 2.625, 3;
    // the same downwards, mirrored.
    for (int sign : {1, -1}) {
        int value = 0;
        std::vector<int> written;
        Tweens::To([&] { return value; },
                   [&](int v) {
                       value = v;
                       written.push_back(v);
                   },
                   3 * sign, 1.0f)
            .SetEase(Ease::Linear);
        Step(8);
        const std::vector<int> expected = {0, sign, sign, 2 * sign, 2 * sign, 2 * sign, 3 * sign, 3 * sign};
        EXPECT_EQ(written, expected);
    }
}

TEST_F(TweenKinds, MovesInWorldAndLocalSpace) {
    Transform* parent = MakeTransform(Vector3(10, 0, 0));
    Transform* a = Make("a", parent)->GetTransform();
    Transform* b = Make("b", parent)->GetTransform();
    Tweens::LocalMove(a, Vector3(2, 4, 0), 1.0f).SetEase(Ease::Linear);
    Tweens::Move(b, Vector3(6, 0, 8), 1.0f).SetEase(Ease::Linear);
    Step(4);
    ExpectNear(a->LocalPosition(), Vector3(1, 2, 0));
    ExpectNear(b->Position(), Vector3(8, 0, 4));
    Step(4);
    ExpectNear(a->Position(), Vector3(12, 4, 0));
    ExpectNear(b->LocalPosition(), Vector3(-4, 0, 8));
}

TEST_F(TweenKinds, SingleAxisMovesLeaveTheOtherAxesToOthers) {
    struct Case {
        TweenHandle (*make)(Transform*, float, float);
        int axis;
        bool local;
    };
    const Case cases[] = {{Tweens::LocalMoveX, 0, true}, {Tweens::LocalMoveY, 1, true},
                          {Tweens::LocalMoveZ, 2, true}, {Tweens::MoveX, 0, false},
                          {Tweens::MoveY, 1, false},     {Tweens::MoveZ, 2, false}};
    Transform* parent = MakeTransform(Vector3(0, 100, 0));
    for (const Case& c : cases) {
        Transform* t = Make("axis", parent)->GetTransform();
        c.make(t, 8.0f, 1.0f).SetEase(Ease::Linear);
        Step(4);
        // Something else moves the object on every axis meanwhile.
        t->SetLocalPosition(t->LocalPosition() + Vector3(1, 1, 1));
        Step(4);
        const Vector3 p = c.local ? t->LocalPosition() : t->Position();
        const Vector3 others = c.local ? Vector3(1, 1, 1) : Vector3(1, 101, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(p[i], i == c.axis ? 8.0f : others[i]) << c.axis << c.local;
    }
}

TEST_F(TweenKinds, FastRotationTakesTheShortWay) {
    Transform* t = MakeTransform();
    Tweens::Rotate(t, Vector3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    Step(4);
    // 270 degrees one way is 90 the other: half way is -45.
    EXPECT_LT(Quat::Angle(t->Rotation(), Quat::Euler(0, -45, 0)), 0.01f);
    Step(4);
    EXPECT_LT(Quat::Angle(t->Rotation(), Quat::Euler(0, 270, 0)), 0.01f);
}

TEST_F(TweenKinds, Beyond360RotationTurnsTheFullAngle) {
    Transform* t = MakeTransform();
    std::vector<float> angles;
    Tweens::Rotate(t, Vector3(0, 0, -720), 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear).OnUpdate([&] {
        angles.push_back(t->EulerAngles().z);
    });
    Step(8);
    // Two full turns backwards, 90 degrees a frame: 270, 180, 90, 0 (= 360), twice.
    ASSERT_EQ(angles.size(), 8u);
    const float expected[] = {270, 180, 90, 0, 270, 180, 90, 0};
    for (size_t i = 0; i < angles.size(); ++i) {
        const float d = std::fabs(Mathf::DeltaAngle(angles[i], expected[i]));
        EXPECT_LT(d, 0.01f) << i;
    }
}

TEST_F(TweenKinds, LocalRotationIsRelativeToTheParent) {
    Transform* parent = MakeTransform();
    parent->SetRotation(Quat::Euler(0, 90, 0));
    Transform* child = Make("child", parent)->GetTransform();
    Tweens::LocalRotate(child, Vector3(90, 0, 0), 1.0f).SetEase(Ease::Linear);
    Step(8);
    EXPECT_LT(Quat::Angle(child->LocalRotation(), Quat::Euler(90, 0, 0)), 0.01f);
    EXPECT_LT(Quat::Angle(child->Rotation(), Quat::Euler(0, 90, 0) * Quat::Euler(90, 0, 0)), 0.01f);
}

TEST_F(TweenKinds, ScaleTweensTheLocalScale) {
    Transform* t = MakeTransform();
    Tweens::Scale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
    Step(4);
    ExpectNear(t->LocalScale(), Vector3(2.0f));
}

TEST_F(TweenKinds, PunchSwingsOutAndSettlesExactlyOnTheStart) {
    Transform* t = MakeTransform();
    t->SetLocalScale(Vector3(1, 2, 1));
    // 4 swings in 1 s: the first tops out at 1/8 s, the second (to the far side, at half
    // reach) at 3/8 s where the decay has brought the reach down to (1 - 3/8) / (1 - 1/8).
    std::vector<Vector3> scales;
    Tweens::PunchScale(t, Vector3(0.5f, -0.5f, 0.5f), 1.0f, 4, 0.5f).SetEase(Ease::Linear).OnUpdate([&] {
        scales.push_back(t->LocalScale());
    });
    Step(8);
    ASSERT_EQ(scales.size(), 8u);
    ExpectNear(scales[0], Vector3(1.5f, 1.5f, 1.5f));
    const float far = -0.5f * (0.625f / 0.875f);
    ExpectNear(scales[2], Vector3(1, 2, 1) + Vector3(0.5f, -0.5f, 0.5f) * far);
    EXPECT_EQ(t->LocalScale(), Vector3(1, 2, 1));
    // With no elasticity it never goes past the start on the far side.
    Tweens::PunchPosition(t, Vector3(0, 1, 0), 1.0f, 4, 0.0f).SetEase(Ease::Linear).OnUpdate([&] {
        EXPECT_GE(t->LocalPosition().y, -1e-6f);
    });
    Step(8);
    EXPECT_EQ(t->LocalPosition(), Vector3(0.0f));
}

TEST_F(TweenKinds, ShakeIsSeededBoundedAndEndsWhereItBegan) {
    // 20 points 0.1 s apart, sampled at 0.5 s steps, once with frames of 1/8 s (longer than a
    // point) and once of 1/16 s: the points are drawn in order, however many a frame passes,
    // so the same seed gives the same shake at any frame rate.
    auto run = [&](float dt, int framesPerSample, bool fadeOut) {
        Random::InitState(99);
        Transform* t = MakeTransform(Vector3(5, 5, 5));
        std::vector<Vector3> samples;
        float farthest = 0.0f;
        Tweens::ShakePosition(t, 2.0f, Vector3(1, 2, 0), 10, 90.0f, fadeOut)
            .SetEase(Ease::Linear)
            .OnUpdate([&] {
                const Vector3 d = t->Position() - Vector3(5, 5, 5);
                EXPECT_EQ(d.z, 0.0f);  // no strength on z
                farthest = std::max(farthest, std::fabs(d.y) / 2.0f + std::fabs(d.x));
            });
        for (int i = 0; i < 4; ++i) {
            Step(framesPerSample, dt);
            samples.push_back(t->Position());
        }
        EXPECT_EQ(t->Position(), Vector3(5, 5, 5));
        EXPECT_GT(farthest, 0.05f);
        // Every point lies on the strength ellipsoid, where |x| + |y| / 2 is at most sqrt 2.
        EXPECT_LE(farthest, 1.4143f);
        return samples;
    };
    const auto coarse = run(0.125f, 4, true);
    const auto fine = run(0.0625f, 8, true);
    for (size_t i = 0; i < coarse.size(); ++i) ExpectNear(coarse[i], fine[i], 1e-4f);
    const auto unfaded = run(0.125f, 4, false);
    EXPECT_NE(coarse[1], unfaded[1]);

    // Without randomness every point is straight back from the last: the shake stays on a line.
    Transform* t = MakeTransform();
    Vector3 first(0.0f);
    float offLine = 0.0f;
    Tweens::ShakePosition(t, 1.0f, 1.0f, 10, 0.0f).OnUpdate([&] {
        const Vector3 p = t->Position();
        if (first == Vector3(0.0f)) first = p;
        offLine = std::max(offLine, glm::length(glm::cross(Vec::Normalized(first), p)));
    });
    Step(8);
    EXPECT_NE(first, Vector3(0.0f));
    EXPECT_LT(offLine, 1e-4f);
}

TEST_F(TweenKinds, JumpHopsAboveTheLineToItsEnd) {
    Transform* t = MakeTransform(Vector3(0, 1, 0));
    std::vector<Vector3> path;
    Tweens::Jump(t, Vector3(8, 1, 0), 4.0f, 2, 1.0f).SetEase(Ease::Linear).OnUpdate([&] {
        path.push_back(t->Position());
    });
    Step(8);
    ASSERT_EQ(path.size(), 8u);
    // Two hops of height 4: tops at 1/4 and 3/4, touching down at 1/2 and at the end.
    ExpectNear(path[0], Vector3(1, 1 + 3.0f, 0));
    ExpectNear(path[1], Vector3(2, 1 + 4.0f, 0));
    ExpectNear(path[3], Vector3(4, 1, 0));
    ExpectNear(path[5], Vector3(6, 1 + 4.0f, 0));
    EXPECT_EQ(t->Position(), Vector3(8, 1, 0));
}

TEST_F(TweenKinds, ColourAndFadeOfDrawables) {
    PlainColorTarget plain;
    plain.color = Color(0, 0, 0, 1);
    Tweens::Color(&plain, Color(1, 0.5f, 0, 0), 1.0f).SetEase(Ease::Linear);
    ColorComponent* image = Make("image")->AddComponent<ColorComponent>();
    image->color = Color(0.2f, 0.4f, 0.6f, 1.0f);
    Tweens::Fade(image, 0.0f, 1.0f).SetEase(Ease::Linear);
    Step(4);
    EXPECT_FLOAT_EQ(plain.color.r, 0.5f);
    EXPECT_FLOAT_EQ(plain.color.g, 0.25f);
    EXPECT_FLOAT_EQ(plain.color.a, 0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    // A fade leaves the colour to whoever else sets it.
    image->color.r = 0.9f;
    Step(4);
    EXPECT_EQ(image->color, Color(0.9f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(plain.color, Color(1, 0.5f, 0, 0));
}

}  // namespace
}  // namespace vornak::tweentest
