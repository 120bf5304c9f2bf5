#pragma once
// Keeps the background plane far behind the tower, square to the main camera and scaled to
// fill its view whatever the screen's aspect ratio and the lens.

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace vornak {

class BackgroundScalerBehaviour : public engine::Behaviour {
public:
    static constexpr float DISTANCE_BEYOND_NEAR_CLIP = 150.01f;
    static constexpr float HEIGHT_FACTOR = 0.15f;

    // Places and scales the plane for the main camera as it is now.
    void Place();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void OnCamerasUpdated();
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Transform> mainCameraTransform;
    engine::Transform* thisTransform = nullptr;
    engine::Subscription camerasUpdated;
};

}  // namespace vornak
