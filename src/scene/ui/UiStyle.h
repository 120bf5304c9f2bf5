#pragma once
// Shared measures of the game's screens, in canvas units of the 1080 x 1920 reference (half of
// them in pixels on a 540 x 960 window). Colours that follow the skin are painted by skin
// colour setters; these are the ones that do not.

#include "platform/core/Math.h"

namespace vornak::scene::style {

// Text sizes.
inline constexpr float TITLE_SIZE = 120.0f;
inline constexpr float HEADING_SIZE = 84.0f;
inline constexpr float BODY_SIZE = 60.0f;
inline constexpr float SMALL_SIZE = 44.0f;

// Buttons.
inline constexpr engine::Vector2 BUTTON_SIZE{560.0f, 150.0f};
inline constexpr engine::Vector2 ROUND_BUTTON_SIZE{150.0f, 150.0f};
inline constexpr float BUTTON_TEXT_SIZE = 60.0f;

// Insets from the screen's edges.
inline constexpr float EDGE = 48.0f;

// The dimmed backdrop of a modal screen.
inline constexpr engine::Color SHADE{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr engine::Color TEXT{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color TEXT_DARK{0.12f, 0.12f, 0.14f, 1.0f};
inline constexpr engine::Color BUTTON{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color ACCENT{1.0f, 0.78f, 0.18f, 1.0f};
inline constexpr engine::Color POSITIVE{0.30f, 0.82f, 0.45f, 1.0f};

}  // namespace vornak::scene::style
