#pragma once
// The level bar as one continuous slider.

#include "platform/core/Object.h"
#include "ui/ProgressSlider.h"

namespace vornak::engine {
class Slider;
}

namespace vornak {

class FillProgressSlider : public ProgressSlider {
public:
    // Scene reference: the bar, with the range 0..1.
    engine::Ref<engine::Slider> slider;

    float Fill() const { return fill; }
    // Clamped to 0..1 and shown on the slider.
    void SetFill(float value);

private:
    float fill = 0.0f;
};

}  // namespace vornak
