/*
 * Draws the controls with ImGui and routes edits through the same setters that code calls. Each
 * Draw hands ImGui a copy of the value and passes a reported edit to the setter, which stores it
 * and then raises the event if it differs. A handler therefore sees the new value already in
 * place.
 */
#include "platform/devtools/DevControls.h"

#include <imgui.h>

#include <fmt/format.h>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/devtools/DevWidgets.h"

namespace vornak::engine {

namespace {
// Clamps before scaling, so 2.0 gives 255 and never three hex digits; 0.5 gives 127.5, rounded to
// 128.
int Byte(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

std::string DevColorPicker::ToHex(const Color& c) {
    return fmt::format("#{:02X}{:02X}{:02X}", Byte(c.r), Byte(c.g), Byte(c.b));
}

void DevColorPicker::Pick(const Color& c) {
    if (c == color) return;
    color = c;
    OnValueChanged.Invoke(color);
}

void DevColorPicker::Draw() {
    float rgb[3] = {color.r, color.g, color.b};
    ImGui::TextUnformatted(Label.c_str());
    const ImGuiColorEditFlags flags =
        ImGuiColorEditFlags_PickerHueBar | ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_NoInputs;
    // The object's address as id keeps two controls with the same label apart.
    ImGui::PushID(this);
    // A tiny negative width tells ImGui to stretch to the right edge.
    ImGui::SetNextItemWidth(Width > 0.0f ? Width : -FLT_MIN);
    if (ImGui::ColorPicker3("##picker", rgb, flags)) Pick(Color(rgb[0], rgb[1], rgb[2], color.a));
    ImGui::PopID();
    ImGui::TextUnformatted(ToHex(color).c_str());
}

void DevTextInput::SetText(std::string value) {
    // MaxLength counts bytes, and the cut comes before the comparison, so a change only beyond the
    // limit raises nothing.
    if (value.size() > MaxLength) value.resize(MaxLength);
    if (value == text) return;
    text = std::move(value);
    OnValueChanged.Invoke(text);
}

void DevTextInput::Draw() {
    char buffer[256] = {};
    const size_t n = std::min({text.size(), MaxLength, sizeof(buffer) - 1});
    std::copy_n(text.data(), n, buffer);
    ImGui::PushID(this);
    // The extra byte is for the terminator: a MaxLength of 64 passes 65.
    const bool entered = ImGui::InputText(Label.c_str(), buffer, std::min(sizeof(buffer), MaxLength + 1),
                                          ImGuiInputTextFlags_EnterReturnsTrue);
    // With Enter reported the call no longer says when the line was edited; ImGui still does.
    if (ImGui::IsItemEdited()) SetText(buffer);
    ImGui::PopID();
    // Submits after the edit has been stored, so OnSubmit carries the text as it stands in the
    // field.
    if (entered) Submit();
}

void DevToggle::SetIsOn(bool value) {
    if (value == on) return;
    on = value;
    OnValueChanged.Invoke(on);
}

void DevToggle::Draw() {
    bool v = on;
    ImGui::PushID(this);
    if (ImGui::Checkbox(Label.c_str(), &v)) SetIsOn(v);
    ImGui::PopID();
}

const std::string& DevButton::ShownLabel() const {
    // Looked up on each call, so the label returns once the caption is gone.
    const DevText* caption = Caption.Get();
    return caption ? caption->Text : Label;
}

void DevButton::Draw() {
    ImGui::PushID(this);
    if (ImGui::Button(ShownLabel().c_str())) Press();
    ImGui::PopID();
}

}  // namespace vornak::engine
