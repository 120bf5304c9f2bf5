#include "presentation/FrameRateLogBehaviour.h"

#include <fmt/format.h>

#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace vornak {

namespace {

// Enough for any frame rate with ten decimals; kept short so the figure fits the string's own
// storage and a refresh allocates nothing.
constexpr size_t FORMAT_CAPACITY = 32;

size_t FormatInto(char (&out)[FORMAT_CAPACITY], float fps, int decimals) {
    const auto r =
        fmt::format_to_n(out, FORMAT_CAPACITY - 1, "{:.{}f}", fps, engine::Mathf::Clamp(decimals, 0, 10));
    const size_t n = r.size < FORMAT_CAPACITY - 1 ? r.size : FORMAT_CAPACITY - 1;
    out[n] = '\0';
    return n;
}

}  // namespace

engine::Color FrameRateLogBehaviour::ColorFor(float fps) {
    if (fps >= GOOD_FPS) return engine::Color::Green();
    if (fps > POOR_FPS) return YELLOW;
    return engine::Color::Red();
}

std::string FrameRateLogBehaviour::Format(float fps, int decimals) {
    char buf[FORMAT_CAPACITY];
    const size_t n = FormatInto(buf, fps, decimals);
    return std::string(buf, n);
}

void FrameRateLogBehaviour::Awake() {
    frameRate.reserve(FORMAT_CAPACITY);
}

void FrameRateLogBehaviour::Update() {
    frames += 1;
    // The real length of the frame. (Dividing the game-time step by the time scale gives the
    // same, except that it is 0/0 while the game is paused with a zero time scale.)
    accum += engine::Time::unscaledDeltaTime;
}

void FrameRateLogBehaviour::OnEnable() {
    // A read-out switched back on measures from now, not from before it was hidden.
    accum = 0.0f;
    frames = 0;
    StartCoroutine(Refresh());
}

engine::Routine FrameRateLogBehaviour::Refresh() {
    for (;;) {
        // Nothing measured yet (the pass made on enabling): there is no rate to show.
        if (accum > 0.0f) {
            const float fps = static_cast<float>(frames) / accum;
            char buf[FORMAT_CAPACITY];
            const size_t n = FormatInto(buf, fps, decimalNumber);
            frameRate.assign(buf, n);
            textColor = ColorFor(fps);
            if (engine::Text* text = targetTextComponent.Get()) {
                text->SetText(frameRate);
                text->SetColor(textColor);
            }
        }
        accum = 0.0f;
        frames = 0;
        co_await engine::WaitSeconds(updateFrequency);
    }
}

bool FrameRateKeyBehaviour::F2Held() {
    return engine::Input::GetKey(engine::KeyCode::F2);
}

void FrameRateKeyBehaviour::Update() {
    const bool held = KeyHeld && KeyHeld();
    if (held && !wasHeld)
        if (engine::GameObject* readout = Readout.Get()) readout->SetActive(!readout->ActiveSelf());
    wasHeld = held;
}

}  // namespace vornak
