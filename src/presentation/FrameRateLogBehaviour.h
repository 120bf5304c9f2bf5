#pragma once
// The frame-rate read-out: frames per real second, refreshed every updateFrequency seconds of
// game time, green when healthy, yellow when poor, red when bad.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/devtools/DevOverlay.h"
#include "platform/devtools/DevWidgets.h"

namespace vornak {

class FrameRateLogBehaviour : public engine::Behaviour {
public:
    static constexpr float GOOD_FPS = 30.0f;  // at or above: green
    static constexpr float POOR_FPS = 10.0f;  // above: yellow; else red
    static constexpr engine::Color YELLOW{1.0f, 1.0f, 0.0f, 1.0f};

    // Scene data.
    engine::Ref<engine::DevText> targetTextComponent;
    float updateFrequency = 0.5f;
    int decimalNumber = 1;

    // The colour shown for a frame rate.
    static engine::Color ColorFor(float fps);
    // The text shown for a frame rate with the given decimals (clamped to 0..10).
    static std::string Format(float fps, int decimals);

    const std::string& FrameRate() const { return frameRate; }
    const engine::Color& TextColor() const { return textColor; }
    int Frames() const { return frames; }
    float Accum() const { return accum; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine Refresh();
    void DrawReadout();
    float accum = 0.0f;
    int frames = 0;
    engine::Color textColor = engine::Color::White();
    std::string frameRate;
    engine::DevPanelToken panel = 0;
};

}  // namespace vornak
