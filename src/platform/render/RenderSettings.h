#pragma once
// Scene-wide look: ambient light and fog. One set for the process, as the game writes it from
// anywhere (the fog colour follows the skin).

#include "platform/core/Math.h"
#include "platform/render/RenderBackend.h"

namespace vornak::engine {

class RenderSettings {
public:
    static inline Color ambientLight = Color(0.45f, 0.45f, 0.5f, 1.0f);
    static inline bool fog = false;
    static inline Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    static inline FogMode fogMode = FogMode::Linear;
    // Linear fog: distances from the camera where it starts and where it is full.
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    // Exponential fog.
    static inline float fogDensity = 0.01f;

    static void Reset() {
        ambientLight = Color(0.45f, 0.45f, 0.5f, 1.0f);
        fog = false;
        fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
        fogMode = FogMode::Linear;
        fogStartDistance = 0.0f;
        fogEndDistance = 300.0f;
        fogDensity = 0.01f;
    }
};

}  // namespace vornak::engine
