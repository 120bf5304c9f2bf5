// Landing placement: the top segment, the surface and depth probes and their retries, and what
// the two switches correct.

#include <gtest/gtest.h>

#include <vector>

#include "ball/BallFixture.h"
#include "tower/SegmentBehaviour.h"

namespace vornak::test {
namespace {

using engine::Vector3;

// Hit points come out of the physics library's arithmetic: equal within rounding.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class LandingTest : public BallFixture {
protected:
    void SetUp() override {
        BallFixture::SetUp();
        layer = engine::LayerMask::AddLayer("Jump Platform");
        Float();
        // Landing is asked for explicitly in these tests.
        landing->MoveY = landing->MoveZ = false;
        ballTransform = objects.ball->GetTransform();
    }

    // A segment at (0, y, 0) registered with the run controller.
    SegmentBehaviour* Segment(float y) {
        engine::GameObject* go = Make("Segment");
        go->GetTransform()->SetPosition(Vector3(0, y, 0));
        auto* s = go->AddComponent<SegmentBehaviour>();
        vm->Segments.push_back(s);
        return s;
    }
    // A solid block on the probed layer spanning [y0, y1] in height and [zNear, zFar] in depth
    // (zNear the side towards the axis).
    engine::GameObject* Block(float y0, float y1, float zNear, float zFar, int onLayer = -1) {
        engine::GameObject* go = Make("Part");
        go->Layer = onLayer < 0 ? layer : onLayer;
        go->GetTransform()->SetPosition(Vector3(0, (y0 + y1) / 2, (zNear + zFar) / 2));
        go->AddComponent<engine::BoxCollider>()->SetSize(Vector3(1.0f, y1 - y0, zNear - zFar));
        return go;
    }
    void PlaceBall(const Vector3& p) {
        ballTransform->SetPosition(p);
        engine::PhysicsWorld::Current()->SyncTransforms();
    }

    int layer = 0;
    engine::Transform* ballTransform = nullptr;
};

TEST_F(LandingTest, TopSegmentIsTheHighestLiveOneWhereverTheBallIs) {
    EXPECT_EQ(landing->GetTopSegment(), nullptr);
    SegmentBehaviour* low = Segment(-10);
    SegmentBehaviour* high = Segment(5);
    SegmentBehaviour* mid = Segment(0);
    PlaceBall(Vector3(0, -20, -2));  // below all of them
    EXPECT_EQ(landing->GetTopSegment(), high);
    const std::vector<engine::Ref<SegmentBehaviour>> sorted{high, mid, low};
    EXPECT_EQ(vm->Segments, sorted) << "the shared list is sorted in place, highest first";

    engine::Scene::DestroyImmediate(high->GetGameObject());
    EXPECT_EQ(landing->GetTopSegment(), mid);
    EXPECT_EQ(vm->Segments.size(), 2u) << "destroyed entries are dropped";
    mid->Unregister();  // a segment that falls apart leaves the list
    EXPECT_EQ(landing->GetTopSegment(), low);
}

TEST_F(LandingTest, LandPointIsOnTheSurfaceInTheMiddleOfThePart) {
    Segment(0);
    Block(-0.4f, 0.0f, -1.0f, -3.0f);
    PlaceBall(Vector3(0, 2, -2.7f));
    ExpectNear(landing->GetSphereLandPoint(), Vector3(0, 0, -2));
    EXPECT_EQ(landing->LastRaycastCount(), 3);

    body->SetVelocity(Vector3(0, -7, 0));
    landing->MoveOnTopOfSegment(true, true);
    ExpectNear(ballTransform->Position(), Vector3(0, 0.8f, -2));
    EXPECT_FLOAT_EQ(body->Velocity().y, 0.0f);
}

TEST_F(LandingTest, RaycastTakesTheNearestHitAndIgnoresOtherLayers) {
    Block(-0.4f, 0.0f, -1.0f, -3.0f);
    Block(-5.4f, -5.0f, -1.0f, -3.0f);
    Block(1.0f, 1.5f, -1.0f, -3.0f, 0);  // not on the probed layer
    engine::PhysicsWorld::Current()->SyncTransforms();
    ExpectNear(landing->RaycastSegment(Vector3(0, 3, -2), Vector3(0, 2, -2)), Vector3(0, 0, -2),
               "the distance to the target does not limit the ray");
    EXPECT_EQ(landing->RaycastSegment(Vector3(0, 3, -2), Vector3(0, 3, -2)), Vector3(0.0f));
    EXPECT_EQ(landing->RaycastSegment(Vector3(0, 20, -2), Vector3(0, 0, -2)), Vector3(0.0f))
        << "nothing within 10 units";
}

TEST_F(LandingTest, DepthProbesThatMissAreRaisedByHalfAUnitAtMostTwice) {
    struct Case {
        const char* name;
        float depthBlockBottom;  // where a block that the depth probes can meet starts (none: < -50)
        float expectedZ;
        int rays;
    };
    // The surface is a thin plate (top at 0.05) too thin for the first depth probes at -0.05;
    // a second block near the axis (z -1 .. -1.4) is what the raised probes meet.
    const Case cases[] = {
        {"first retry", 0.3f, -1.2f, 5},
        {"second retry", 0.8f, -1.2f, 7},
        {"no further retry", 1.5f, 0.0f, 7},
    };
    Segment(0);
    for (const Case& c : cases) {
        engine::GameObject* plate = Block(0.0f, 0.05f, -2.0f, -3.0f);
        engine::GameObject* depth = Block(c.depthBlockBottom, c.depthBlockBottom + 0.3f, -1.0f, -1.4f);
        PlaceBall(Vector3(0, 2, -2.5f));
        const Vector3 land = landing->GetSphereLandPoint();
        EXPECT_NEAR(land.z, c.expectedZ, 1e-4f) << c.name;
        EXPECT_NEAR(land.y, 0.05f, 1e-4f) << c.name;
        EXPECT_EQ(landing->LastRaycastCount(), c.rays) << c.name;
        engine::Scene::DestroyImmediate(plate);
        engine::Scene::DestroyImmediate(depth);
    }
}

TEST_F(LandingTest, WithoutASurfaceUnderTheBallTheHeightIsTakenThroughTheMiddle) {
    Segment(-0.2f);  // the depth probes then run through the middle of the part
    Block(-0.4f, 0.0f, -1.0f, -3.0f);
    PlaceBall(Vector3(0, 2, -5));  // off the part: the downward probe finds nothing
    ExpectNear(landing->GetSphereLandPoint(), Vector3(0, 0, -2));
    EXPECT_EQ(landing->LastRaycastCount(), 4);
}

TEST_F(LandingTest, NoLandingPointLeavesTheBallButStillStopsItsFall) {
    PlaceBall(Vector3(0, 2, -2));
    body->SetVelocity(Vector3(0, -3, 0));
    landing->MoveOnTopOfSegment(true, true);  // no segment at all
    EXPECT_EQ(ballTransform->Position(), Vector3(0, 2, -2));
    EXPECT_FLOAT_EQ(body->Velocity().y, 0.0f);

    Segment(0);  // a segment whose part is nowhere: every probe misses
    EXPECT_EQ(landing->GetSphereLandPoint(), Vector3(0.0f));
    EXPECT_EQ(landing->LastRaycastCount(), 8);
}

TEST_F(LandingTest, OnlyTheDepthIsCorrectedWhenHeightIsOff) {
    Segment(0);
    Block(-0.4f, 0.0f, -1.0f, -3.0f);
    PlaceBall(Vector3(0, 3, -2.6f));
    landing->MoveZ = true;
    landing->MoveY = false;
    body->SetVelocity(Vector3(0, -4, 0));
    ball->hasInputStarted = true;
    ball->MaxSpeed = 4.0f;  // the controller keeps the same fall
    ball->Update();
    ASSERT_FALSE(landing->MoveY);
    Step();
    const Vector3 p = ballTransform->Position();
    EXPECT_NEAR(p.z, -2.0f, 1e-4f);
    EXPECT_NEAR(p.y, 3.0f - 4.0f * STEP, 1e-3f) << "the fall goes on";
    EXPECT_FLOAT_EQ(body->Velocity().y, -4.0f);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
}

// A ball held on the top ring (a resting rolling model) over a gap in it falls through onto the
// ring below and stays there when the ring turns its part back over it: the surface probe starts
// 5 units up, past the ring the ball has left (3.6 above), which must not lift the ball back up
// through it. A ball sunk into its own surface by a fast landing is still put on top of it.
TEST_F(LandingTest, ABallThroughAGapStaysOnTheRingBelowAndASunkBallIsLiftedOntoItsOwn) {
    Segment(0);
    Block(-4.0f, -3.6f, -1.0f, -3.0f);  // the ring below; the top ring's part is turned away
    PlaceBall(Vector3(0, 0.8f, -2));
    landing->MoveOnTopOfSegment(true, true);
    EXPECT_NEAR(ballTransform->Position().y, -2.8f, 1e-4f) << "the ball falls through the gap";

    Block(-0.4f, 0.0f, -1.0f, -3.0f);  // the top ring's part turns back over the ball
    engine::PhysicsWorld::Current()->SyncTransforms();
    for (int i = 0; i < 3; ++i) landing->MoveOnTopOfSegment(true, true);
    EXPECT_NEAR(ballTransform->Position().y, -2.8f, 1e-4f) << "the ball popped back up through the ring";

    PlaceBall(Vector3(0, -0.9f, -2));  // sunk 0.9 into the top ring's surface
    landing->MoveOnTopOfSegment(true, true);
    EXPECT_NEAR(ballTransform->Position().y, 0.8f, 1e-4f);
}

}  // namespace
}  // namespace vornak::test
