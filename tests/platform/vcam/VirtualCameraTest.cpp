// Virtual cameras and the brain: which camera drives, blends between them, damping and lens.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/AllocCounter.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"
#include "presentation/CameraTargetBehaviour.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace engine;

class VirtualCameraTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        GameObject* go = Make("Main Camera");
        camera = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
        brain->DefaultBlend.Style = CameraBlendStyle::Cut;
    }

    // A fixed virtual camera (no framing) standing at `pos`.
    VirtualCamera* Fixed(const char* name, int priority, const Vector3& pos, float fov = 60.0f) {
        GameObject* go = Make(name);
        go->GetTransform()->SetPosition(pos);
        VirtualCamera* v = go->AddComponent<VirtualCamera>();
        v->Priority = priority;
        v->Lens.FieldOfView = fov;
        return v;
    }

    // A framing camera following `target`.
    VirtualCamera* Framed(Transform* target, float distance, const Vector3& euler = {0, 0, 0}) {
        GameObject* go = Make("Framed");
        go->GetTransform()->SetEulerAngles(euler);
        VirtualCameraFraming* f = go->AddComponent<VirtualCameraFraming>();
        f->CameraDistance = distance;
        f->XDamping = f->YDamping = f->ZDamping = 0.0f;
        VirtualCamera* v = go->AddComponent<VirtualCamera>();
        v->Follow = target;
        return v;
    }

    Vector3 CameraPosition() const { return camera->GetTransform()->Position(); }

    Camera* camera = nullptr;
    CameraBrain* brain = nullptr;
};

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(VirtualCameraTest, HighestPrioritySwitchedOnDrivesAndTiesGoToTheLastSwitchedOn) {
    VirtualCamera* low = Fixed("Low", 10, {1, 0, 0}, 40);
    VirtualCamera* high = Fixed("High", 20, {2, 0, 0}, 50);
    VirtualCamera* mid = Fixed("Mid", 15, {3, 0, 0}, 70);
    StepFrames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    ExpectNear(CameraPosition(), {2, 0, 0});
    EXPECT_FLOAT_EQ(camera->FieldOfView, 50.0f);

    high->SetEnabled(false);  // switched off as a component
    StepFrames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), mid);
    ExpectNear(CameraPosition(), {3, 0, 0});

    mid->GetGameObject()->SetActive(false);  // switched off with its object
    StepFrames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);
    EXPECT_FLOAT_EQ(camera->FieldOfView, 40.0f);

    // Equal priorities: the one switched on last wins, each time it is switched on again.
    mid->Priority = 10;
    mid->GetGameObject()->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), mid);
    low->SetEnabled(false);
    low->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), low);

    // With none switched on the camera stays where it was.
    low->SetEnabled(false);
    mid->SetEnabled(false);
    StepFrames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    ExpectNear(CameraPosition(), {1, 0, 0});

    // A destroyed camera is gone from the choice.
    high->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    Scene::Destroy(high->GetGameObject());
    StepFrames(2);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
}

TEST_F(VirtualCameraTest, ActivationEventNamesIncomingAndOutgoing) {
    VirtualCamera* a = Fixed("A", 10, {0, 0, 0});
    std::vector<std::pair<VirtualCamera*, VirtualCamera*>> seen;
    brain->OnCameraActivated.Add([&](VirtualCamera* in, VirtualCamera* out) { seen.push_back({in, out}); });
    StepFrames(1);
    VirtualCamera* b = Fixed("B", 11, {0, 0, 0});
    StepFrames(3);
    b->SetEnabled(false);
    StepFrames(1);
    const std::vector<std::pair<VirtualCamera*, VirtualCamera*>> expected = {{a, nullptr}, {b, a}, {a, b}};
    EXPECT_EQ(seen, expected);
}

TEST_F(VirtualCameraTest, BlendEasesFromTheOldViewAndEndsAfterItsTime) {
    brain->DefaultBlend = {CameraBlendStyle::EaseInOut, 0.5f};
    Fixed("A", 10, {0, 0, 0}, 40);
    StepFrames(1);  // the first camera is cut to: there is nothing to blend from
    EXPECT_FALSE(brain->IsBlending());
    ExpectNear(CameraPosition(), {0, 0, 0});

    VirtualCamera* b = Fixed("B", 20, {10, 0, 0}, 80);
    auto ease = [](float t) { return t * t * (3 - 2 * t); };
    for (int k = 1; k <= 30; ++k) {
        StepFrames(1);
        const float w = k == 30 ? 1.0f : ease(static_cast<float>(k) / 30.0f);
        ASSERT_NEAR(CameraPosition().x, 10.0f * w, 1e-4f) << "frame " << k;
        ASSERT_NEAR(camera->FieldOfView, 40.0f + 40.0f * w, 1e-3f) << "frame " << k;
        EXPECT_EQ(brain->IsBlending(), k < 30) << "frame " << k;
    }
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);

    // Cut short: the way back starts from wherever the camera is, without a jump.
    b->SetEnabled(false);
    StepFrames(10);
    const float x10 = CameraPosition().x;
    EXPECT_NEAR(x10, 10.0f * (1.0f - ease(10.0f / 30.0f)), 1e-4f);
    b->SetEnabled(true);
    StepFrames(1);
    EXPECT_NEAR(CameraPosition().x, x10 + (10.0f - x10) * ease(1.0f / 30.0f), 1e-4f);
}

TEST_F(VirtualCameraTest, ABlendFromAViewThatIsOnlyOutrankedGoesOnWithItsMotion) {
    brain->DefaultBlend = {CameraBlendStyle::EaseInOut, 0.5f};
    GameObject* target = Make("Target");
    Framed(target->GetTransform(), 0.0f);
    StepFrames(1);
    auto move = [&] {
        target->GetTransform()->SetPosition(target->GetTransform()->Position() + Vector3(1, 0, 0));
        StepFrames(1);
    };
    for (int i = 0; i < 5; ++i) move();
    const float atSwitch = CameraPosition().x;
    Fixed("Finish", 20, {atSwitch, 20, 0});  // the new view, switched on beside the moving one
    move();
    move();
    // Early in the ease the camera still moves with the view it leaves (not stopped at the switch).
    const float w = [](float t) { return t * t * (3 - 2 * t); }(2.0f / 30.0f);
    EXPECT_NEAR(CameraPosition().x, (atSwitch + 2.0f) * (1.0f - w) + atSwitch * w, 1e-3f);
    EXPECT_GT(CameraPosition().x, atSwitch + 1.9f);
}

TEST_F(VirtualCameraTest, BlendStylesWeighTheIncomingCamera) {
    struct Case {
        CameraBlendStyle style;
        float t, weight;
    };
    const Case cases[] = {
        {CameraBlendStyle::Cut, 0.1f, 1.0f},       {CameraBlendStyle::Linear, 0.25f, 0.25f},
        {CameraBlendStyle::EaseIn, 0.5f, 0.25f},   {CameraBlendStyle::EaseOut, 0.5f, 0.75f},
        {CameraBlendStyle::EaseInOut, 0.5f, 0.5f}, {CameraBlendStyle::EaseInOut, 0.25f, 0.15625f},
        {CameraBlendStyle::Linear, 1.5f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ((CameraBlendDefinition{c.style, 1.0f}.Evaluate(c.t)), c.weight)
            << static_cast<int>(c.style);
    EXPECT_FLOAT_EQ((CameraBlendDefinition{CameraBlendStyle::Linear, 0.0f}.Evaluate(0.0f)), 1.0f);
}

TEST_F(VirtualCameraTest, BlendsRunOnGameTimeUnlessTheBrainIgnoresTheTimeScale) {
    brain->DefaultBlend = {CameraBlendStyle::Linear, 1.0f};
    Fixed("A", 10, {0, 0, 0});
    StepFrames(1);
    Fixed("B", 20, {10, 0, 0});
    Time::timeScale = 0.0f;
    StepFrames(30);
    EXPECT_NEAR(CameraPosition().x, 0.0f, 1e-5f);
    EXPECT_TRUE(brain->IsBlending());

    brain->IgnoreTimeScale = true;
    StepFrames(30);
    EXPECT_NEAR(CameraPosition().x, 5.0f, 1e-3f);
    Time::timeScale = 0.5f;
    brain->IgnoreTimeScale = false;
    StepFrames(30);  // a quarter second of game time
    EXPECT_NEAR(CameraPosition().x, 7.5f, 1e-3f);
}

TEST_F(VirtualCameraTest, FramingStandsItsDistanceBehindTheFollowPointWithItsOwnRotationAndLens) {
    GameObject* ball = Make("Ball");
    ball->GetTransform()->SetPosition({1, -20, 3});
    VirtualCamera* v = Framed(ball->GetTransform(), 12.0f, {30, 45, 0});
    v->Lens = {35.0f, 0.5f, 400.0f};
    StepFrames(1);
    const Quaternion rot = Quat::Euler(30, 45, 0);
    ExpectNear(CameraPosition(), Vector3(1, -20, 3) - (rot * Vec::Forward()) * 12.0f);
    // The camera looks the way the virtual camera faces, and the virtual camera's transform
    // stands where the view is.
    EXPECT_NEAR(Quat::Angle(camera->GetTransform()->Rotation(), rot), 0.0f, 0.01f);
    ExpectNear(v->GetTransform()->Position(), CameraPosition());
    EXPECT_FLOAT_EQ(camera->FieldOfView, 35.0f);
    EXPECT_FLOAT_EQ(camera->NearClipPlane, 0.5f);
    EXPECT_FLOAT_EQ(camera->FarClipPlane, 400.0f);

    // The framed point is where the view is centred.
    const Vector3 vp = camera->WorldToViewportPoint({1, -20, 3});
    EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
    EXPECT_NEAR(vp.y, 0.5f, 1e-4f);
    EXPECT_NEAR(vp.z, 12.0f, 1e-3f);

    // Distance and lens changes show the next frame.
    v->Framing()->CameraDistance = 20.0f;
    v->Lens.FieldOfView = 50.0f;
    StepFrames(1);
    EXPECT_NEAR(camera->WorldToViewportPoint({1, -20, 3}).z, 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(camera->FieldOfView, 50.0f);
}

TEST_F(VirtualCameraTest, DampingIsFrameExactAndIndependentOfTheFrameRate) {
    auto run = [&](float dt, int frames) {
        Scene s;
        GameObject* target = s.CreateGameObject("Target");
        GameObject* go = s.CreateGameObject("Cam");
        VirtualCameraFraming* f = go->AddComponent<VirtualCameraFraming>();
        f->CameraDistance = 0.0f;
        f->XDamping = 1.0f;
        f->YDamping = 0.0f;
        f->ZDamping = 0.25f;
        VirtualCamera* v = go->AddComponent<VirtualCamera>();
        v->Follow = target->GetTransform();
        s.StepFrames(1, dt);  // switched on: lands on the target at once
        EXPECT_FLOAT_EQ(f->TrackedPoint().x, 0.0f);
        target->GetTransform()->SetPosition({10, 4, 2});
        std::vector<Vector3> path;
        for (int i = 0; i < frames; ++i) {
            s.Step(dt);
            path.push_back(f->TrackedPoint());
        }
        return path;
    };

    const float dt = 1.0f / 60.0f;
    const std::vector<Vector3> fine = run(dt, 60);
    for (int n : {1, 2, 15, 60}) {
        const Vector3& p = fine[static_cast<size_t>(n - 1)];
        EXPECT_NEAR(p.x, 10.0f * (1.0f - std::pow(0.01f, n * dt)), 1e-4f) << n;
        EXPECT_FLOAT_EQ(p.y, 4.0f) << n;  // no damping: rigid
        EXPECT_NEAR(p.z, 2.0f * (1.0f - std::pow(0.01f, n * dt / 0.25f)), 1e-4f) << n;
    }
    // One second closes 99% of the gap at any frame rate.
    EXPECT_NEAR(fine.back().x, 9.9f, 1e-3f);
    const std::vector<Vector3> coarse = run(1.0f / 20.0f, 20);
    EXPECT_NEAR(coarse.back().x, fine.back().x, 1e-3f);
    EXPECT_NEAR(coarse[9].x, fine[29].x, 1e-3f);  // half a second in
}

TEST_F(VirtualCameraTest, DampingActsAlongTheCamerasOwnAxes) {
    GameObject* target = Make("Target");
    VirtualCamera* v = Framed(target->GetTransform(), 0.0f, {0, 90, 0});  // looking along +X
    VirtualCameraFraming* f = v->Framing();
    f->XDamping = 0.0f;  // sideways (world -Z/+Z) rigid
    f->ZDamping = 1.0f;  // along the view (world X) damped
    StepFrames(1);
    target->GetTransform()->SetPosition({5, 0, 5});
    StepFrames(1);
    EXPECT_NEAR(f->TrackedPoint().z, 5.0f, 1e-4f);
    EXPECT_NEAR(f->TrackedPoint().x, 5.0f * (1.0f - std::pow(0.01f, FRAME)), 1e-4f);

    // Switched off and on again, it lands on the target at once instead of damping from its
    // old point.
    v->SetEnabled(false);
    target->GetTransform()->SetPosition({50, 0, 0});
    StepFrames(1);
    v->SetEnabled(true);
    StepFrames(1);
    ExpectNear(f->TrackedPoint(), {50, 0, 0});
}

TEST_F(VirtualCameraTest, FollowPointPlacedInLateUpdateIsFramedTheSameFrame) {
    GameObject* ball = Make("Ball");
    GameObject* followGo = Make("Camera Target");
    CameraTargetBehaviour* follow = followGo->AddComponent<CameraTargetBehaviour>();
    follow->Target = ball->GetTransform();
    follow->Offset = {0, 2, 0};
    Framed(followGo->GetTransform(), 10.0f);
    StepFrames(1);
    ball->GetTransform()->SetPosition({0, -7, 0});
    StepFrames(1);
    ExpectNear(CameraPosition(), {0, -5, -10});
}

TEST_F(VirtualCameraTest, LensOutOfRangeIsNeverHandedToTheCamera) {
    VirtualCamera* v = Fixed("Bad lens", 10, {0, 0, 0}, 0.0f);
    v->Lens.NearClipPlane = 0.0f;
    v->Lens.FarClipPlane = -1.0f;
    StepFrames(3);
    EXPECT_FLOAT_EQ(camera->FieldOfView, 1.0f);
    EXPECT_GT(camera->NearClipPlane, 0.0f);
    EXPECT_GT(camera->FarClipPlane, camera->NearClipPlane);
    EXPECT_TRUE(std::isfinite(camera->ProjectionMatrix()[0][0]));
    int warnings = 0;
    for (const std::string& m : Log::Recent()) warnings += m.find("Bad lens") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST_F(VirtualCameraTest, LensGoesToACameraBelowTheBrain) {
    // The brain moves the rig; the camera under it keeps its local pose (shakes go there).
    scene.reset();
    scene = std::make_unique<Scene>();
    GameObject* rig = Make("Rig");
    CameraBrain* b = rig->AddComponent<CameraBrain>();
    GameObject* child = Make("Camera", rig->GetTransform());
    child->GetTransform()->SetLocalPosition({0.1f, 0, 0});
    Camera* cam = child->AddComponent<Camera>();
    Fixed("V", 10, {0, 5, 0}, 33.0f);
    StepFrames(1);
    EXPECT_EQ(b->OutputCamera(), cam);
    EXPECT_FLOAT_EQ(cam->FieldOfView, 33.0f);
    ExpectNear(cam->GetTransform()->Position(), {0.1f, 5, 0});
}

TEST_F(VirtualCameraTest, WarmFramesAllocateNothingEvenWhileSwitchingAndBlending) {
    brain->DefaultBlend = {CameraBlendStyle::EaseInOut, 0.2f};
    GameObject* ball = Make("Ball");
    GameObject* followGo = Make("Camera Target");
    CameraTargetBehaviour* follow = followGo->AddComponent<CameraTargetBehaviour>();
    follow->Target = ball->GetTransform();
    follow->CanBounce = false;
    VirtualCamera* play = Framed(followGo->GetTransform(), 10.0f, {20, 0, 0});
    play->Framing()->YDamping = 0.3f;
    VirtualCamera* finish = Framed(followGo->GetTransform(), 16.0f, {35, 0, 0});
    finish->Priority = 20;
    finish->GetGameObject()->SetActive(false);
    int frame = 0;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++frame) {
            ball->GetTransform()->SetPosition({0, -0.1f * static_cast<float>(frame), 0});
            if (frame % 40 == 10) finish->GetGameObject()->SetActive(true);
            if (frame % 40 == 30) finish->GetGameObject()->SetActive(false);
            StepFrames(1);
        }
    };
    run(80);
    AllocScope scope;
    run(200);
    EXPECT_EQ(scope.Allocations(), 0u);
}

}  // namespace
}  // namespace vornak

namespace vornak {
namespace {

using namespace engine;

// A held follow point: the view moves with it at once, the point glides to its place without a
// jolt, and a view let go of slows down and stays rather than turning back up.
TEST(VirtualCameraHoldTest, AHeldPointGlidesToItsPlaceAndTheViewLetGoOfNeverTurnsBack) {
    Scene s;
    VirtualCameraFraming* f = s.CreateGameObject("Cam")->AddComponent<VirtualCameraFraming>();
    f->CameraDistance = 0.0f;
    f->XDamping = f->ZDamping = 0.0f;
    f->YDamping = 0.3f;
    const Quaternion rot(1, 0, 0, 0);
    const float dt = 1.0f / 60.0f;
    Vector3 follow(0, 0, 0);
    f->Track(follow, rot, dt, true);
    // Taken up one unit above the centre, moving up the view: it stops there and glides down.
    f->Hold(Vector3(0, 1, 0), Vector3(0, 0, 0));
    f->HeldOffset = -1.0f;
    float lastSpeed = 0.0f;
    int turns = 0, jolts = 0;
    for (int i = 0; i < 180; ++i) {
        follow.y -= 0.3f;  // falling fast: the view keeps up at once
        f->Track(follow, rot, dt, false);
        const float speed = f->ViewSpeed().y;
        EXPECT_NEAR(follow.y - f->TrackedPoint().y, f->ViewGap().y, 1e-4f);
        if (speed * lastSpeed < 0.0f) ++turns;
        if (std::fabs(lastSpeed) >= VirtualCameraFraming::HOLD_START_SPEED &&
            std::fabs(speed - lastSpeed) > 0.16f * std::fabs(lastSpeed))
            ++jolts;
        lastSpeed = speed;
    }
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(jolts, 0);
    EXPECT_NEAR(f->ViewGap().y, -1.0f, 0.02f);

    // A short dash: held again while the point is still above the centre, then let go as the
    // point stops there (a bounce). The view slows down and stays; damping alone would rise.
    f->Hold(Vector3(0, 1, 0), Vector3(0, 0, 0));
    for (int i = 0; i < 5; ++i) {
        follow.y -= 0.3f;
        f->Track(follow, rot, dt, false);
    }
    ASSERT_GT(follow.y - f->TrackedPoint().y, 0.5f);
    f->HoldInView = false;
    float y = f->TrackedPoint().y;
    for (int i = 0; i < 60; ++i) {
        f->Track(follow, rot, dt, false);
        EXPECT_LE(f->TrackedPoint().y, y + 1e-5f) << i;
        y = f->TrackedPoint().y;
    }
    // A new session lifts the point: the view follows it up again.
    follow.y += 5.0f;
    for (int i = 0; i < 60; ++i) f->Track(follow, rot, dt, false);
    EXPECT_NEAR(f->TrackedPoint().y, follow.y, 0.1f);
}

// A ball bouncing higher than the view leaves room for: kept under the line, the view rises
// for it from rest, never lets it pass the line, and stays risen, so the next bounce from the
// same place moves nothing; a hold takes the view up as it is.
TEST(VirtualCameraHoldTest, AKeptBallStaysUnderTheLineAndTheViewRisesOnceFromRest) {
    Scene s;
    VirtualCameraFraming* f = s.CreateGameObject("Cam")->AddComponent<VirtualCameraFraming>();
    f->CameraDistance = 15.0f;
    f->XDamping = f->ZDamping = 0.0f;
    f->YDamping = 0.3f;
    f->tanHalfFieldOfView = std::tan(30.0f * Mathf::Deg2Rad);
    const Quaternion rot = Quat::Euler(35.0f, 0.0f, 0.0f);
    const float dt = 1.0f / 60.0f, radius = 0.5f, top = 0.95f;
    // The aim four units under the ball at rest: the top of a four-unit bounce leaves the view.
    const Vector3 follow(0, 0, 0);
    f->Track(follow, rot, dt, true);
    // The top of the ball in the view, from the view tracking `tracked`.
    auto seenFrom = [&](const Vector3& tracked, const Vector3& ball) {
        const Vector3 camera = tracked - (rot * Vec::Forward()) * f->CameraDistance;
        const Vector3 at = Quat::Inverse(rot) * (ball - camera);
        return 0.5f + (at.y + radius) / (2.0f * at.z * f->tanHalfFieldOfView);
    };
    auto seenTop = [&](const Vector3& ball) { return seenFrom(f->TrackedPoint(), ball); };
    float highestUnkept = 0.0f, highest = 0.0f, firstRise = -1.0f, risenAfterFirst = 0.0f;
    int downs = 0;
    for (int bounce = 0; bounce < 2; ++bounce) {
        for (int i = 0; i <= 40; ++i) {
            const float t = static_cast<float>(i) / 40.0f;
            const Vector3 ball(0.0f, 4.0f + 16.0f * t * (1.0f - t), -2.0f);
            const float before = f->TrackedPoint().y;
            highestUnkept = std::max(highestUnkept, seenFrom(follow, ball));
            f->KeepBelow(ball, radius, 0.9f, top);
            f->Track(follow, rot, dt, false);
            const float moved = f->TrackedPoint().y - before;
            highest = std::max(highest, seenTop(ball));
            if (moved < -1e-5f) ++downs;
            if (moved > 1e-6f && firstRise < 0.0f) firstRise = moved;
            if (bounce == 1) risenAfterFirst = std::max(risenAfterFirst, std::fabs(moved));
        }
    }
    ASSERT_GT(highestUnkept, 1.0f) << "the bounce fits the view: nothing to keep";
    EXPECT_LE(highest, top + 1e-3f);
    EXPECT_GT(f->Lift(), 0.5f);
    // From rest: the first step of the rise is a few hundredths of the unit it rises by in all.
    EXPECT_GT(firstRise, 0.0f);
    EXPECT_LT(firstRise, 0.03f);
    EXPECT_EQ(downs, 0) << "the view bobbed back down after the top of the bounce";
    EXPECT_LT(risenAfterFirst, 1e-4f) << "the second bounce moved the view";
    // A dash takes the view up where it stands: the rise is over.
    f->Hold(Vector3(0.0f), Vector3(0.0f));
    f->Track(follow, rot, dt, false);
    EXPECT_EQ(f->Lift(), 0.0f);
}

}  // namespace
}  // namespace vornak
