#include "skins/SpriteGradient.h"

namespace vornak {

void SpriteGradient::UpdateGradient(const engine::Gradient& gradient) {
    activeGradient = gradient;
    UpdateColors();
}

void SpriteGradient::UpdateColors() {
    const auto& keys = activeGradient.ColorKeys();
    if (keys.empty()) return;
    bottomColor = keys.front().color;
    topColor = keys.back().color;
    if (SetMaterialColor) {
        SetMaterialColor(BOTTOM_COLOR_PROPERTY, bottomColor);
        SetMaterialColor(TOP_COLOR_PROPERTY, topColor);
    }
}

}  // namespace vornak
