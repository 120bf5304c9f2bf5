#pragma once
// The size of the drawing surface in pixels and its density. The host keeps these current
// (a headless host reports its configured size and 160 dpi).

namespace vornak::engine {

class Screen {
public:
    static inline int width = 540;
    static inline int height = 960;
    // Dots per inch; 160 when the display does not say.
    static inline float dpi = 160.0f;
    static constexpr float FALLBACK_DPI = 160.0f;
};

}  // namespace vornak::engine
