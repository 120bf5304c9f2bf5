#pragma once
// Scene-wide look: ambient light and fog, written from anywhere (the fog colour follows the skin).
// They live in the current engine context.

#include "platform/core/ContextField.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Math.h"
#include "platform/render/RenderBackend.h"

namespace vornak::engine {

namespace detail {
struct RenderState {
    Color ambientLight = Color(0.45f, 0.45f, 0.5f, 1.0f);
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    FogMode fogMode = FogMode::Linear;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    float fogDensity = 0.01f;
};

template <auto Field>
auto& RenderField() {
    return EngineContext::Current().render->*Field;
}
}  // namespace detail

class RenderSettings {
    template <class T, T detail::RenderState::*Field>
    using Setting = ContextField<T, &detail::RenderField<Field>>;

public:
    static constexpr Setting<Color, &detail::RenderState::ambientLight> ambientLight{};
    static constexpr Setting<bool, &detail::RenderState::fog> fog{};
    static constexpr Setting<Color, &detail::RenderState::fogColor> fogColor{};
    static constexpr Setting<FogMode, &detail::RenderState::fogMode> fogMode{};
    // Linear fog: distances from the camera where it starts and where it is full.
    static constexpr Setting<float, &detail::RenderState::fogStartDistance> fogStartDistance{};
    static constexpr Setting<float, &detail::RenderState::fogEndDistance> fogEndDistance{};
    // Exponential fog.
    static constexpr Setting<float, &detail::RenderState::fogDensity> fogDensity{};

    static void Reset() { *EngineContext::Current().render = detail::RenderState{}; }
};

}  // namespace vornak::engine
