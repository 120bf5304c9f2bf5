#pragma once
// The frame-rate read-out: frames per real second, refreshed every updateFrequency seconds of
// game time, green when healthy, yellow when poor, red when bad. It writes to an interface
// text, which lays itself out again only when the figure or its colour changes.

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class FrameRateLogBehaviour : public engine::Behaviour {
public:
    static constexpr float GOOD_FPS = 30.0f;  // at or above: green
    static constexpr float POOR_FPS = 10.0f;  // above: yellow; else red
    static constexpr engine::Color YELLOW{1.0f, 1.0f, 0.0f, 1.0f};

    // Scene data.
    engine::Ref<engine::Text> targetTextComponent;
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

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine Refresh();
    float accum = 0.0f;
    int frames = 0;
    engine::Color textColor = engine::Color::White();
    std::string frameRate;
};

// Shows and hides the read-out's object with a key (F2 on the desktop). While hidden the
// read-out is switched off with its object, so it costs nothing.
class FrameRateKeyBehaviour : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Readout;
    // Whether the key is down now; the desktop's F2 unless a test puts its own.
    bool (*KeyHeld)() = &F2Held;

    static bool F2Held();
    void Update() override;

private:
    bool wasHeld = false;
};

}  // namespace vornak
