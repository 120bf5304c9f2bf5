#include "presentation/CameraSliderBehaviour.h"

#include <fmt/format.h>

#include <algorithm>

namespace vornak {

void CameraSliderBehaviour::Update() {
    engine::DevText* text = ValueText.Get();
    engine::DevSlider* slider = Slider.Get();
    if (!text || !slider) return;
    // Formatted into a buffer and copied into the kept string, so a frame allocates nothing.
    char buf[48];
    const auto r = fmt::format_to_n(buf, sizeof buf, "{:.2f}", slider->Value());
    text->Text.assign(buf, std::min(r.size, sizeof buf));
}

}  // namespace vornak
