/*
 * Keeps a slider's number within its range and notifies listeners of changes.
 */
#include "platform/devtools/DevWidgets.h"

#include <algorithm>
#include <cmath>

namespace vornak::engine {

float DevSlider::Clamp(float v) const {
    // std::clamp needs low before high, so limits set in reverse are sorted first.
    return std::clamp(v, std::min(MinValue, MaxValue), std::max(MinValue, MaxValue));
}

void DevSlider::SetValue(float v) {
    if (std::isnan(v)) return;
    const float c = Clamp(v);
    if (c == value) return;
    value = c;
    OnValueChanged.Invoke(value);
}

void DevSlider::SetValueWithoutNotify(float v) {
    if (std::isnan(v)) return;
    value = Clamp(v);
}

}  // namespace vornak::engine
