/*
 * Stores the clamped value before passing it on, so Fill() is right even without a slider.
 */
#include "ui/FillProgressSlider.h"

#include <algorithm>

#include "platform/ui/Slider.h"

namespace vornak {

void FillProgressSlider::SetFill(float value) {
    fill = std::clamp(value, 0.0f, 1.0f);
    if (engine::Slider* s = slider.Get()) s->SetValue(fill);
}

}  // namespace vornak
