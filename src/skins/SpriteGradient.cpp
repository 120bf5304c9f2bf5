/*
 * Reduces a gradient to its first and last colour keys and hands both to a material; keys between
 * them have no effect.
 */
#include "skins/SpriteGradient.h"

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"

namespace vornak {

void SpriteGradient::Awake() {
    thisSpriteRenderer = GetComponent<engine::SpriteRenderer>();
}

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
        return;
    }
    engine::SpriteRenderer* renderer = thisSpriteRenderer.Get();
    // Covers an update that comes before Awake has filled the reference; the result is not kept.
    if (!renderer) renderer = GetComponent<engine::SpriteRenderer>();
    if (!renderer) return;
    // The material is shared, so other renderers that use it change colour too.
    if (const std::shared_ptr<engine::Material> m = renderer->SharedMaterial()) {
        m->SetColor(BOTTOM_COLOR_PROPERTY, bottomColor);
        m->SetColor(TOP_COLOR_PROPERTY, topColor);
    }
}

}  // namespace vornak
