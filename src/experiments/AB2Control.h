#pragma once
// The baseline every player gets, whatever the cohort: applied once, when the component is
// created, before any experiment looks at the cohort. Experiments then change what their cohort
// tests on top of it (some switch off what the baseline switched on).

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vornak::engine {
class Camera;
}

namespace vornak {

class GenerationManager;

class AB2Control : public engine::Behaviour {
public:
    static constexpr float SPAWN_DISTANCE = 105.0f;
    // The background plane stands this far beyond the camera's near clip plane.
    static constexpr float BACKGROUND_DISTANCE = 150.01f;

    // Scene references.
    engine::Ref<engine::GameObject> VirtualCamera;
    engine::Ref<engine::GameObject> SuperCamera;
    engine::Ref<::vornak::GenerationManager> GenerationManager;
    engine::Ref<engine::Transform> Background;
    // Scene value kept with the baseline; the baseline sizes the plane from the lens instead.
    engine::Vector3 BackgroundScale{1.0f};
    engine::Ref<engine::GameObject> ShopButton;
    engine::Ref<engine::GameObject> CrystalText;
    engine::Ref<engine::GameObject> CrystalsIcon;

    void ApplyABTest();
    // Not called by the game; a developer control can take the baseline back.
    void DisableABTest();
    void ScaleBackground(engine::Transform* backgroundTransform);

    void Awake() override;

    engine::Vector3 OldBackgroundScale() const { return oldBackgroundScale; }
    float OldSpawnDistance() const { return oldSpawnDistance; }

private:
    engine::Ref<engine::Camera> mainCamera;
    engine::Vector3 oldBackgroundScale{1.0f};
    float oldSpawnDistance = 0.0f;
};

}  // namespace vornak
