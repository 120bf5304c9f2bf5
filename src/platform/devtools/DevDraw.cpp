// The overlay drawing of the small developer widgets and of DevLayout (the controls with more
// state draw in DevControls.cpp).

#include <imgui.h>

#include <algorithm>

#include "platform/devtools/DevDropdown.h"
#include "platform/devtools/DevLayout.h"
#include "platform/devtools/DevWidgets.h"

namespace vornak::engine {

// With a valueText the slider's own number is switched off by an empty format, and the given text
// stands beside it instead.
void DevSlider::Draw(const DevText* valueText) {
    ImGui::PushID(this);
    float v = value;
    if (ImGui::SliderFloat(Label.c_str(), &v, MinValue, MaxValue, valueText ? "" : "%.2f")) SetValue(v);
    if (valueText) {
        ImGui::SameLine();
        ImGui::TextUnformatted(valueText->Text.c_str());
    }
    ImGui::PopID();
}

void DevDropdown::Draw() {
    const int count = static_cast<int>(Options.size());
    // The options can be cleared while the value stays, so a position outside the list shows an
    // empty preview.
    const char* preview = value >= 0 && value < count ? Options[value].c_str() : "";
    ImGui::PushID(this);
    if (ImGui::BeginCombo(Label.c_str(), preview)) {
        for (int i = 0; i < count; ++i) {
            // The position as id lets two options with the same text be picked separately.
            ImGui::PushID(i);
            if (ImGui::Selectable(Options[i].c_str(), i == value)) SetValue(i);
            ImGui::PopID();
        }
        // ImGui wants EndCombo only when BeginCombo returned true, unlike Begin and End of a
        // window.
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

namespace DevLayout {

void SameLine() {
    ImGui::SameLine();
}

void Text(const std::string& text) {
    ImGui::TextUnformatted(text.c_str());
}

bool Button(const char* label) {
    return ImGui::Button(label);
}

float PlaceTopCentre(float widthFraction, float maxWidth, float topFraction) {
    const ImGuiViewport* view = ImGui::GetMainViewport();
    // On a work area 1000 px wide starting at 0, a fraction of 0.5 with a maximum of 400 gives
    // width 400 and a window at 300 - 8 = 292.
    const float width = std::min(view->WorkSize.x * widthFraction, maxWidth);
    // The window's padding (8 px a side) is outside the content width.
    ImGui::SetWindowPos(ImVec2(view->WorkPos.x + (view->WorkSize.x - width) * 0.5f - 8.0f,
                               view->WorkPos.y + view->WorkSize.y * topFraction),
                        ImGuiCond_Always);
    return width;
}

}  // namespace DevLayout

}  // namespace vornak::engine
