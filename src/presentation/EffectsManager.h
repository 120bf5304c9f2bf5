#pragma once
// Screen effects: the camera shake of the camera manager's active camera.

#include "platform/core/Behaviour.h"
#include "platform/tween/TweenHandle.h"

namespace vornak {

enum class CameraShakeType : int32_t { Light = 0, Medium = 1, Heavy = 2 };

class EffectsManager : public engine::Behaviour {
public:
    static constexpr float SHAKE_RANDOMNESS = 90.0f;

    struct ShakeSettings {
        float Duration;
        float Strength;
        int Vibrato;
    };
    static ShakeSettings SettingsOf(CameraShakeType type);

    // Shakes the position of the active camera; nothing without one.
    engine::TweenHandle CameraShake(CameraShakeType cameraShakeType);
    engine::TweenHandle CameraShake() { return CameraShake(CameraShakeType::Light); }
};

}  // namespace vornak
