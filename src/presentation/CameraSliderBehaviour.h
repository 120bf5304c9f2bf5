#pragma once
// The value label beside a tuning slider.

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/devtools/DevWidgets.h"

namespace vornak {

class CameraSliderBehaviour : public engine::Behaviour {
public:
    // Scene data.
    engine::Ref<engine::DevText> ValueText;
    engine::Ref<engine::DevSlider> Slider;

    void Update() override;
};

}  // namespace vornak
