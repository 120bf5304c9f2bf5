#pragma once
// Developer controls held as plain components, drawn by the developer overlay with Dear ImGui:
// a colour picker (a square with a hue bar, and the colour's #RRGGBB read-out), a line of text
// input, a toggle and a button. Their state and notifications live here, so tools and tests use
// them the same with or without a window; Draw() must run inside an overlay panel.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vornak::engine {

class DevText;

class DevColorPicker : public Component {
public:
    std::string Label = "Colour";
    // Pixels across the square and its hue bar (0: the window's width).
    float Width = 0.0f;

    const Color& GetColor() const { return color; }
    // Sets the current colour without notifying (code sets it; the player's picks notify).
    void SetColor(const Color& c) { color = c; }
    // As a pick: sets and raises OnValueChanged when the colour really changes.
    void Pick(const Color& c);
    Event<Color> OnValueChanged;

    // "#RRGGBB" of 8-bit channels, alpha left out.
    static std::string ToHex(const Color& c);
    void Draw();

private:
    Color color = Color::White();
};

class DevTextInput : public Component {
public:
    std::string Label = "Text";
    size_t MaxLength = 64;
    const std::string& GetText() const { return text; }
    void SetText(std::string value);
    Event<const std::string&> OnValueChanged;
    // Enter pressed in the field (the field then lets go of the keyboard).
    Event<const std::string&> OnSubmit;
    void Submit() { OnSubmit.Invoke(text); }
    void Draw();

private:
    std::string text;
};

class DevToggle : public Component {
public:
    std::string Label = "Toggle";
    bool IsOn() const { return on; }
    void SetIsOn(bool value);
    Event<bool> OnValueChanged;
    void Draw();

private:
    bool on = false;
};

class DevButton : public Component {
public:
    std::string Label = "Button";
    // A text the button shows instead of Label while it exists, as a button's child text does:
    // code that rewrites the text renames the button.
    Ref<DevText> Caption;
    const std::string& ShownLabel() const;
    Event<> OnClick;
    void Press() { OnClick.Invoke(); }
    void Draw();
};

}  // namespace vornak::engine
