// The background plane behind the tower and the follow point's rules.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "platform/vcam/CameraBrain.h"
#include "presentation/BackgroundScalerBehaviour.h"
#include "presentation/CameraManager.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace engine;

class CameraSceneTest : public test::SceneHarness {
protected:
    // Works on whichever scene is current, so it has to be called again after a test replaces the
    // scene.
    Camera* MainCamera() {
        GameObject* go = Make("Main Camera");
        go->Tag = "MainCamera";
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraSceneTest, BackgroundFillsTheViewAtEveryAspectRatio) {
    struct Case {
        int width, height;
        float fov, nearClip;
    };
    const Case cases[] = {
        {1080, 1920, 60, 0.3f}, {1125, 2436, 60, 0.3f}, {1536, 2048, 45, 1.0f},
        {1920, 1080, 70, 0.1f}, {800, 800, 30, 5.0f},
    };
    // The screen size is static and outlives the test, so it is put back at the end. The loop uses
    // EXPECT and not ASSERT, so a failed case does not return early and skip that.
    const int savedW = Screen::width, savedH = Screen::height;
    for (const Case& c : cases) {
        Screen::width = c.width;
        Screen::height = c.height;
        // A fresh scene for each case drops the previous camera and background, leaving one of
        // each.
        scene = std::make_unique<Scene>();
        Camera* cam = MainCamera();
        cam->FieldOfView = c.fov;
        cam->NearClipPlane = c.nearClip;
        cam->GetTransform()->SetPositionAndRotation({1, -40, -12}, Quat::Euler(25, 10, 0));
        GameObject* bg = Make("Background");
        bg->AddComponent<BackgroundScalerBehaviour>();
        StepFrames(1);

        // With the near plane at 0.3 the background sits 150.31 in front of the camera, along its
        // tilted view direction.
        const float d = c.nearClip + 150.01f;
        const Vector3 expected = Vector3(1, -40, -12) + (Quat::Euler(25, 10, 0) * Vec::Forward()) * d;
        const Vector3 p = bg->GetTransform()->Position();
        EXPECT_NEAR(glm::length(p - expected), 0.0f, 1e-3f) << c.width << "x" << c.height;
        // First case: 150.31 * tan(30 degrees) * 0.15 gives a height of about 13.02, and with an
        // aspect of 0.5625 a width of about 14.64.
        const float h = d * std::tan(c.fov * 0.5f * Mathf::Deg2Rad) * 0.15f;
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        const Vector3 s = bg->GetTransform()->LocalScale();
        EXPECT_NEAR(s.x, 2.0f * h * aspect, 1e-3f) << c.width << "x" << c.height;
        EXPECT_NEAR(s.y, h, 1e-4f);
        EXPECT_EQ(s.z, 0.0f);
        // The plane keeps the view's proportions.
        EXPECT_NEAR(s.x / s.y, 2.0f * aspect, 1e-4f);
    }
    scene.reset();
    Screen::width = savedW;
    Screen::height = savedH;
}

TEST_F(CameraSceneTest, BackgroundFollowsTheCameraTheVirtualCamerasMovedThisFrame) {
    Camera* cam = MainCamera();
    // A cut leaves no blend under way, so the values expected below are the virtual camera's own.
    cam->GetGameObject()->AddComponent<CameraBrain>()->DefaultBlend.Style = CameraBlendStyle::Cut;
    GameObject* bg = Make("Background");
    bg->AddComponent<BackgroundScalerBehaviour>();
    GameObject* v = Make("Virtual Camera");
    VirtualCamera* vcam = v->AddComponent<VirtualCamera>();
    vcam->Lens.FieldOfView = 40.0f;
    StepFrames(1);
    v->GetTransform()->SetPosition({0, -30, 0});
    // Exactly one frame after the move: a background placed before the brain updates the camera
    // would still show the old height.
    StepFrames(1);
    EXPECT_NEAR(bg->GetTransform()->Position().y, -30.0f, 1e-4f);
    EXPECT_NEAR(bg->GetTransform()->Position().z, 0.3f + 150.01f, 1e-3f);
    // The 20 degrees are half the virtual camera's 40, so the lens must have reached the main
    // camera too.
    EXPECT_NEAR(bg->GetTransform()->LocalScale().y, 150.31f * std::tan(20.0f * Mathf::Deg2Rad) * 0.15f,
                1e-4f);
}

TEST_F(CameraSceneTest, CameraManagerIsFoundAndHoldsTheShakenCamera) {
    Camera* cam = MainCamera();
    // The test makes no manager itself, yet one has to be returned.
    CameraManager* m = CameraManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetGameObject()->Name, "Camera Manager");
    m->ActiveCamera = cam;
    EXPECT_EQ(CameraManager::Instance()->ActiveCamera.Get(), cam);
}

}  // namespace
}  // namespace vornak
