#pragma once
// Shows a two-colour gradient on a sprite through its material's "_BottomColor" and "_TopColor":
// the first and the last colour key of the active gradient, with the alpha stored in the keys.

#include <functional>
#include <string_view>

#include "platform/core/Behaviour.h"
#include "platform/core/Gradient.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"

namespace vornak {

class SpriteGradient : public engine::Behaviour {
public:
    static constexpr const char* BOTTOM_COLOR_PROPERTY = "_BottomColor";
    static constexpr const char* TOP_COLOR_PROPERTY = "_TopColor";

    engine::Gradient activeGradient;

    // Where the two colours go: by default the shared material of the sprite renderer on this
    // object (found when the component is created). Set, it takes the colours instead.
    std::function<void(std::string_view property, const engine::Color& color)> SetMaterialColor;

    void Awake() override;

    void UpdateGradient(const engine::Gradient& gradient);
    // A gradient without colour keys leaves the material as it was.
    void UpdateColors();

    // The colours last handed to the material.
    const engine::Color& BottomColor() const { return bottomColor; }
    const engine::Color& TopColor() const { return topColor; }

private:
    engine::Ref<engine::SpriteRenderer> thisSpriteRenderer;
    engine::Color bottomColor = engine::Color::White();
    engine::Color topColor = engine::Color::White();
};

}  // namespace vornak
