#pragma once
// The small widgets of the developer tools: a slider and a text line held as plain components,
// so the tools keep their state and logic in the scene (and in tests) and the developer overlay
// only draws them. In a run without a window they work the same, unseen.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace vornak::engine {

class DevSlider : public Component {
public:
    std::string Label;
    float MinValue = 0.0f;
    float MaxValue = 1.0f;

    float Value() const { return value; }
    // Clamps to the range; raises OnValueChanged when the value really changes.
    void SetValue(float v);
    // Clamps to the range without raising anything.
    void SetValueWithoutNotify(float v);

    Event<float> OnValueChanged;

    // Draws the slider inside an overlay panel; with a value text, that text stands beside it in
    // place of the slider's own number.
    void Draw(const class DevText* valueText = nullptr);

private:
    float Clamp(float v) const;
    float value = 0.0f;
};

class DevText : public Component {
public:
    std::string Text;
    Color TextColor = Color::White();
};

}  // namespace vornak::engine
