#pragma once
// Placement and one-off widgets for the developer overlay's panels, so that tools lay out their
// panels without speaking to Dear ImGui themselves. Every call must run inside a panel's draw
// function (DevOverlay::AddPanel).

#include <string>

namespace vornak::engine::DevLayout {

// Keeps the next widget on the line of the last one.
void SameLine();
void Text(const std::string& text);
// A button held by no component: true in the frame it was clicked.
bool Button(const char* label);
// Moves the panel's window to the horizontal middle of the screen, `topFraction` of the screen's
// height from its top, and returns the width its content should take: `widthFraction` of the
// screen's width, at most `maxWidth` pixels.
float PlaceTopCentre(float widthFraction, float maxWidth, float topFraction);

}  // namespace vornak::engine::DevLayout
