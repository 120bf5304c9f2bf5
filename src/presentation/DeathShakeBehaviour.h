#pragma once
// The moment of death: the camera shakes as the ball bursts. Sits beside the effects manager.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "presentation/EffectsManager.h"

namespace vornak {

class DeathShakeBehaviour : public engine::Behaviour {
public:
    CameraShakeType ShakeType = CameraShakeType::Medium;

    void OnEnable() override;
    void OnDisable() override;
    void OnDie(engine::Vector3 position);

    int Shakes() const { return shakes; }

private:
    bool subscribed = false;
    int shakes = 0;
};

}  // namespace vornak
