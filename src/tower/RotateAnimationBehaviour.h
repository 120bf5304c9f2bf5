#pragma once
// A small sway about the vertical axis for decorative objects.

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace vornak {

class RotateAnimationBehaviour : public engine::Behaviour {
public:
    float Amplitude = 0.0f;
    float Speed = 0.0f;
    float Delay = 0.0f;
    engine::Quaternion startingRotation{1, 0, 0, 0};

    void Start() override;
    void Update() override;

private:
    bool started = false;
};

}  // namespace vornak
