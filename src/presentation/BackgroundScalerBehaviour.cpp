#include "presentation/BackgroundScalerBehaviour.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/vcam/CameraBrain.h"

namespace vornak {

void BackgroundScalerBehaviour::Awake() {
    thisTransform = GetTransform();
    mainCamera = engine::Camera::Main();
    mainCameraTransform = mainCamera ? mainCamera->GetTransform() : nullptr;
}

void BackgroundScalerBehaviour::OnEnable() {
    // The virtual cameras move the main camera after every LateUpdate; placing the plane again
    // once they have keeps it from trailing the view by a frame.
    if (engine::Scene* s = GetScene())
        camerasUpdated = s->GetSystem<engine::VirtualCameraSystem>().OnCamerasUpdated.Subscribe(
            [this] { OnCamerasUpdated(); });
}

void BackgroundScalerBehaviour::OnDisable() {
    camerasUpdated.Reset();
}

void BackgroundScalerBehaviour::LateUpdate() {
    Place();
}

void BackgroundScalerBehaviour::OnCamerasUpdated() {
    Place();
}

void BackgroundScalerBehaviour::Place() {
    engine::Camera* camera = mainCamera.Get();
    if (!camera) {
        // The scene may have made its camera after this object; look once more.
        camera = engine::Camera::Main();
        mainCamera = camera;
        mainCameraTransform = camera ? camera->GetTransform() : nullptr;
        if (!camera) return;
    }
    engine::Transform* cameraTransform = mainCameraTransform.Get();
    if (!cameraTransform) return;
    if (!thisTransform) thisTransform = GetTransform();
    const float d = camera->NearClipPlane + DISTANCE_BEYOND_NEAR_CLIP;
    thisTransform->SetPosition(cameraTransform->Position() + cameraTransform->Forward() * d);
    const float h = d * std::tan(camera->FieldOfView * 0.5f * engine::Mathf::Deg2Rad) * HEIGHT_FACTOR;
    thisTransform->SetLocalScale(engine::Vector3(2.0f * h * camera->Aspect(), h, 0.0f));
}

}  // namespace vornak
