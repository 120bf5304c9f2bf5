#include "presentation/FrameRateLogBehaviour.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>

#include "platform/core/Time.h"

namespace vornak {

engine::Color FrameRateLogBehaviour::ColorFor(float fps) {
    if (fps >= GOOD_FPS) return engine::Color::Green();
    if (fps > POOR_FPS) return YELLOW;
    return engine::Color::Red();
}

std::string FrameRateLogBehaviour::Format(float fps, int decimals) {
    return fmt::format("{:.{}f}", fps, engine::Mathf::Clamp(decimals, 0, 10));
}

void FrameRateLogBehaviour::Update() {
    frames += 1;
    // The real length of the frame. (Dividing the game-time step by the time scale gives the
    // same, except that it is 0/0 while the game is paused with a zero time scale.)
    accum += engine::Time::unscaledDeltaTime;
}

void FrameRateLogBehaviour::OnEnable() {
    StartCoroutine(Refresh());
    panel = engine::DevOverlay::AddPanel(
        "Frame rate", [this] { DrawReadout(); }, /*alwaysShown=*/true);
}

void FrameRateLogBehaviour::OnDisable() {
    engine::DevOverlay::RemovePanel(panel);
    panel = 0;
}

engine::Routine FrameRateLogBehaviour::Refresh() {
    for (;;) {
        // Nothing measured yet (the pass made on enabling): there is no rate to show.
        if (accum > 0.0f) {
            const float fps = static_cast<float>(frames) / accum;
            frameRate = Format(fps, decimalNumber);
            textColor = ColorFor(fps);
            if (engine::DevText* text = targetTextComponent.Get()) {
                text->Text = frameRate;
                text->TextColor = textColor;
            }
        }
        accum = 0.0f;
        frames = 0;
        co_await engine::WaitSeconds(updateFrequency);
    }
}

void FrameRateLogBehaviour::DrawReadout() {
    if (frameRate.empty()) return;
    ImGui::TextColored(ImVec4(textColor.r, textColor.g, textColor.b, textColor.a), "%s fps",
                       frameRate.c_str());
}

}  // namespace vornak
