// Bodies are drawn blended between physics steps and put back before logic sees them.

#include <vector>

#include "platform/core/DrawPose.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/render/RenderBackend.h"

namespace vornak::physicstest {
namespace {

// Looks at the ball while the frame is drawn (between the blend and the restore).
class RenderProbe final : public SceneSystem {
public:
    int Order() const override { return 1500; }
    void OnRender() override {
        if (watched) drawn.push_back(watched->Position());
    }
    Transform* watched = nullptr;
    std::vector<Vector3> drawn;
};

// A follower that draws its target lifted by `lift` this frame (as a glide through a drop does).
class Lifter final : public Behaviour {
public:
    void LateUpdate() override {
        if (target) GetScene()->GetSystem<DrawPoseSystem>().Nudge(target, lift);
    }
    Transform* target = nullptr;
    Vector3 lift{0.0f};
};

class DrawPoseTest : public PhysicsTest {
protected:
    // A ball moving at `velocity` without gravity, watched by the render probe.
    GameObject* WatchedBall(const Vector3& velocity) {
        GameObject* ball = Object("Ball", Vector3(0.0f));
        ball->AddComponent<SphereCollider>();
        auto* rb = ball->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity(velocity);
        scene->GetSystem<RenderProbe>().watched = ball->GetTransform();
        return ball;
    }
};

TEST_F(DrawPoseTest, AMovingBodyIsDrawnEvenlyBetweenStepsAndComesBackForLogic) {
    GameObject* ball = WatchedBall(Vector3(12.0f, 0.0f, 0.0f));
    auto& probe = scene->GetSystem<RenderProbe>();
    // 50 steps a second against 60 frames, slowed as a level slows the game: the steps land
    // unevenly on the frames, the drawn ball does not.
    for (const float scale : {1.0f, 0.8067f}) {
        Time::timeScale = scale;
        probe.drawn.clear();
        for (int f = 0; f < 90; ++f) {
            const uint64_t version = ball->GetTransform()->PoseVersion();
            const Vector3 before = ball->GetTransform()->Position();
            scene->Step(1.0f / 60.0f);
            const bool stepped = ball->GetTransform()->Position() != before;
            // Drawing alone is no move: followers and the physics do not see it.
            if (!stepped) {
                ASSERT_EQ(ball->GetTransform()->PoseVersion(), version) << f;
            }
        }
        const float perFrame = 12.0f * scale / 60.0f;
        for (size_t i = 2; i < probe.drawn.size(); ++i)
            ASSERT_NEAR(probe.drawn[i].x - probe.drawn[i - 1].x, perFrame, 1e-3f) << scale << " " << i;
        // Logic sees the simulated pose, which the drawn one trails by less than a step.
        const float lag = ball->GetTransform()->Position().x - probe.drawn.back().x;
        EXPECT_GE(lag, -1e-4f);
        EXPECT_LE(lag, 12.0f * Time::fixedDeltaTime + 1e-4f);
    }
}

TEST_F(DrawPoseTest, APlacementFromLogicIsDrawnWhereItIsAndFollowersSeeTheDrawnPlace) {
    GameObject* ball = Object("Ball", Vector3(0.0f));
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(0.0f, -20.0f, 0.0f));
    GameObject* child = Object("Trail", Vector3(0.0f, 0.5f, 0.0f), ball->GetTransform());
    auto& probe = scene->GetSystem<RenderProbe>();
    probe.watched = ball->GetTransform();
    for (int f = 0; f < 7; ++f) scene->Step(1.0f / 60.0f);
    const auto& drawPose = scene->GetSystem<DrawPoseSystem>();
    const Vector3 drawnChild = drawPose.DrawnPosition(child->GetTransform());
    EXPECT_NEAR(drawnChild.y - 0.5f, probe.drawn.back().y, 1e-4f);

    // Moved by logic between frames (a new session): no blend across the jump.
    ball->GetTransform()->SetPosition(Vector3(0.0f, 100.0f, 0.0f));
    EXPECT_EQ(drawPose.DrawnPosition(ball->GetTransform()), Vector3(0.0f, 100.0f, 0.0f));
    probe.drawn.clear();
    scene->Step(0.001f);  // no step this frame
    ASSERT_EQ(probe.drawn.size(), 1u);
    EXPECT_EQ(probe.drawn[0], Vector3(0.0f, 100.0f, 0.0f));

    // A follower's nudge holds on a placed pose as on a blended one; logic still sees the place.
    auto* lifter = Object("Lifter", Vector3(0.0f))->AddComponent<Lifter>();
    lifter->target = ball->GetTransform();
    lifter->lift = Vector3(0.0f, 3.5f, 0.0f);
    ball->GetTransform()->SetPosition(Vector3(0.0f, 96.5f, 0.0f));
    probe.drawn.clear();
    scene->Step(0.001f);
    ASSERT_EQ(probe.drawn.size(), 1u);
    EXPECT_NEAR(probe.drawn[0].y, 100.0f, 1e-4f);
    EXPECT_NEAR(drawPose.DrawnPosition(ball->GetTransform()).y, 100.0f, 1e-4f);
    EXPECT_NEAR(ball->GetTransform()->Position().y, 96.5f, 1e-4f);
    lifter->target = nullptr;

    // A body that goes away is forgotten with it.
    const Transform* gone = ball->GetTransform();
    EXPECT_TRUE(drawPose.IsTracked(gone));
    Scene::Destroy(ball);
    scene->Step(1.0f / 60.0f);
    EXPECT_FALSE(drawPose.IsTracked(gone));
}

TEST_F(DrawPoseTest, ARunThatDrawsNothingPutsNoDrawnPoseOnATransformAndFollowersReadTheSame) {
    struct Run {
        std::vector<Vector3> followed;  // what a follower reads after each frame
        std::vector<Vector3> seenWhileDrawing;
        std::vector<Vector3> simulated;
    };
    auto play = [this](RenderBackend& backend) {
        RenderBackend* previous = &RenderBackend::Current();
        RenderBackend::SetCurrent(&backend);
        GameObject* ball = WatchedBall(Vector3(12.0f, 0.0f, 0.0f));
        auto& probe = scene->GetSystem<RenderProbe>();
        const auto& drawPose = scene->GetSystem<DrawPoseSystem>();
        Run run;
        for (int f = 0; f < 40; ++f) {
            // A placement from logic between steps: blending stops there, and the frames after
            // start from it.
            if (f == 17) ball->GetTransform()->SetPosition(Vector3(0.0f, 5.0f, 0.0f));
            scene->Step(f == 17 ? 0.001f : 1.0f / 60.0f);
            run.followed.push_back(drawPose.DrawnPosition(ball->GetTransform()));
            run.simulated.push_back(ball->GetTransform()->Position());
        }
        run.seenWhileDrawing = probe.drawn;
        RenderBackend::SetCurrent(previous);
        return run;
    };
    const Run drawn = play(RenderBackend::Null());
    TearDown();
    SetUp();
    const Run headless = play(RenderBackend::Headless());
    ASSERT_EQ(headless.followed.size(), drawn.followed.size());
    for (size_t i = 0; i < drawn.followed.size(); ++i)
        EXPECT_EQ(headless.followed[i], drawn.followed[i]) << i;
    EXPECT_EQ(headless.simulated, drawn.simulated);
    EXPECT_EQ(headless.seenWhileDrawing, headless.simulated) << "a drawn pose was put on the ball";
    EXPECT_NE(drawn.seenWhileDrawing, drawn.simulated)
        << "the drawing run blends nothing: the case shows nothing";
}

}  // namespace
}  // namespace vornak::physicstest
