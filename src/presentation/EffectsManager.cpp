#include "presentation/EffectsManager.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "presentation/CameraManager.h"

namespace vornak {

EffectsManager::ShakeSettings EffectsManager::SettingsOf(CameraShakeType type) {
    switch (type) {
        case CameraShakeType::Medium:
            return {0.5f, 0.1f, 35};
        case CameraShakeType::Heavy:
            return {0.7f, 0.3f, 50};
        case CameraShakeType::Light:
        default:
            return {0.2f, 0.05f, 20};
    }
}

engine::TweenHandle EffectsManager::CameraShake(CameraShakeType cameraShakeType) {
    CameraManager* cameras = CameraManager::Instance();
    engine::Camera* camera = cameras ? cameras->ActiveCamera.Get() : nullptr;
    if (!camera) return {};
    const ShakeSettings s = SettingsOf(cameraShakeType);
    // The local position: the camera brain moves the camera's parent every frame, and a shake of
    // the child's own offset rides on top of that instead of fighting it.
    return engine::Tweens::ShakeLocalPosition(camera->GetTransform(), s.Duration, engine::Vector3(s.Strength),
                                              s.Vibrato, SHAKE_RANDOMNESS, false);
}

}  // namespace vornak
