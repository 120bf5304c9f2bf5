#pragma once
// Directional lights: they shine along their transform's +Z. The render system lights the
// scene with the brightest enabled one.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vornak::engine {

enum class LightType : uint8_t { Directional };

class Light : public Component {
public:
    LightType Type = LightType::Directional;
    Color LightColor = Color(1.0f, 0.957f, 0.839f, 1.0f);
    float Intensity = 1.0f;
    // Kept for the scene data; no shadows are drawn.
    bool Shadows = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vornak::engine
