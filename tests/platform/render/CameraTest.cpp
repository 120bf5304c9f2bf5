// Camera projections in the left-handed convention: +Z ahead, +X right, +Y up.

#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"

namespace vornak::engine::enginetest {
namespace {

// Checks that the camera's world, screen, viewport and ray conversions agree with one another,
// that the main camera is chosen by tag and enabled state, and that the frustum planes sort boxes
// into seen and unseen. Each test resets the render globals, then builds its cameras in the
// fixture's own scene. The expected pixel numbers rest on a 540 by 960 screen, whose centre is
// (270, 480).
class RenderCamera : public ::testing::Test {
protected:
    void SetUp() override { ResetRenderGlobals(); }
    Scene scene;
};

TEST_F(RenderCamera, ForwardIsTheCentreAndRightIsRight) {
    Camera* cam = MakeCamera(scene);
    const Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 270.0f);
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 480.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0.0f);  // behind

    // Turned 90 degrees about +Y the camera looks along +X, and +Z is then on its left.
    cam->GetTransform()->SetRotation(Quat::Euler(0, 90, 0));
    EXPECT_NEAR(cam->WorldToViewportPoint({10, 0, 0}).x, 0.5f, 1e-4f);
    EXPECT_LT(cam->WorldToViewportPoint({10, 0, 3}).x, 0.5f);
    const Ray r = cam->ViewportPointToRay({0.5f, 0.5f, 0});
    EXPECT_NEAR(r.direction.x, 1.0f, 1e-4f);
    // The ray starts on the near plane, not at the camera's position. The camera sits at the
    // origin facing +X, so that offset shows up in x.
    EXPECT_NEAR(r.origin.x, cam->NearClipPlane, 1e-4f);
}

TEST_F(RenderCamera, ScreenAndWorldRoundTripAtAnyPose) {
    Camera* cam = MakeCamera(scene);
    cam->FieldOfView = 50.0f;
    cam->GetTransform()->SetPosition({1, 4, -9});
    cam->GetTransform()->SetRotation(Quat::Euler(25, -10, 3));
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(2, -1, 3), Vector3(-3, 5, 1)}) {
        // The z of s is the depth ahead of the camera, which lets ScreenToWorldPoint find one
        // point and not a whole line.
        const Vector3 s = cam->WorldToScreenPoint(p);
        const Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - p), 0.0f, 1e-3f);
        const Ray ray = cam->ScreenPointToRay(s);
        const Vector3 toP = Vec::Normalized(p - ray.origin);
        EXPECT_NEAR(glm::dot(toP, ray.direction), 1.0f, 1e-5f);
    }
    // The aspect follows the screen unless overridden.
    EXPECT_NEAR(cam->Aspect(), 540.0f / 960.0f, 1e-6f);
    cam->Rect = {0.5f, 0, 0.5f, 1};
    // Half of the 540 pixel width is 270, and the view also starts halfway across, so viewport x =
    // 0 lands on screen pixel 270.
    EXPECT_EQ(cam->PixelWidth(), 270);
    EXPECT_NEAR(cam->ViewportToScreenPoint({0, 0, 1}).x, 270.0f, 1e-4f);
}

TEST_F(RenderCamera, MainIsTheTaggedEnabledCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* plain = scene.CreateGameObject("Plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), plain);
    Camera* tagged = MakeCamera(scene);
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), plain);
}

TEST_F(RenderCamera, FrustumHoldsWhatIsAheadWithinRange) {
    Camera* cam = MakeCamera(scene);
    cam->FarClipPlane = 100;
    Plane planes[6];
    cam->FrustumPlanes(planes);
    struct Case {
        Vector3 centre;
        bool inside;
    };
    // A box counts as inside as soon as part of it is in range: the one centred at 100.2 lies past
    // the far plane at 100, but half a unit of reach brings it back to 99.7.
    for (const Case& c : {Case{{0, 0, 5}, true}, Case{{0, 0, -5}, false}, Case{{0, 0, 150}, false},
                          Case{{0, 0, 100.2f}, true}, Case{{50, 0, 5}, false}, Case{{0, 3.3f, 5}, true}})
        EXPECT_EQ(BoundsInFrustum(planes, Bounds(c.centre, {1, 1, 1})), c.inside)
            << c.centre.x << "," << c.centre.y << "," << c.centre.z;
}

}  // namespace
}  // namespace vornak::engine::enginetest
