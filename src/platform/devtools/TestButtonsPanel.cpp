/*
 * Ties an overlay window to the panel's open state and fills it by walking the object tree below
 * the panel. Opening, closing, enabling and disabling meet in ShowWindow and HideWindow, which
 * share one token: nonzero means a window is registered. Controls are looked up at each draw, so
 * nothing here caches them.
 */
#include "platform/devtools/TestButtonsPanel.h"

#include <imgui.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/devtools/DevControls.h"
#include "platform/devtools/DevWidgets.h"

namespace vornak::engine {

namespace {

// Compares pointers, so a separate text with the same words still gets drawn.
bool IsCaptionOnObject(const GameObject* go, const DevText* text) {
    for (const auto& c : go->Components())
        if (const auto* button = ComponentCast<DevButton>(c.get()); button && button->Caption.Get() == text)
            return true;
    return false;
}

void DrawObjectLine(const GameObject* go) {
    bool first = true;
    auto next = [&first] {
        if (!first) ImGui::SameLine();
        first = false;
    };
    for (const auto& c : go->Components()) {
        Component* component = c.get();
        if (!component->Enabled()) continue;
        if (auto* button = ComponentCast<DevButton>(component)) {
            next();
            button->Draw();
        } else if (auto* toggle = ComponentCast<DevToggle>(component)) {
            next();
            toggle->Draw();
        } else if (auto* input = ComponentCast<DevTextInput>(component)) {
            next();
            input->Draw();
        } else if (auto* text = ComponentCast<DevText>(component)) {
            // An empty text (a message with nothing to say) takes no line.
            if (text->Text.empty() || IsCaptionOnObject(go, text)) continue;
            next();
            const Color& k = text->TextColor;
            ImGui::TextColored(ImVec4(k.r, k.g, k.b, k.a), "%s", text->Text.c_str());
        }
    }
}

}  // namespace

void TestButtonsPanel::OnEnable() {
    // The handlers stay added while disabled, so enabling again must not add them twice.
    if (!subscribed) {
        OnPanelOpen.Add<&TestButtonsPanel::ShowWindow>(this);
        OnPanelClose.Add<&TestButtonsPanel::HideWindow>(this);
        subscribed = true;
    }
    // Covers a panel that opened while disabled, when ShowWindow turned the event away.
    if (IsOpenOrOpening()) ShowWindow();
}

void TestButtonsPanel::OnDisable() {
    HideWindow();
}

void TestButtonsPanel::ShowWindow() {
    if (panel != 0 || !Enabled()) return;
    // The callback holds this, so it must be removed before the component goes.
    panel = DevOverlay::AddPanel(Title, [this] { DrawControls(GetGameObject()); });
}

void TestButtonsPanel::HideWindow() {
    // Also reached with token 0, when no window is up.
    DevOverlay::RemovePanel(panel);
    panel = 0;
}

void TestButtonsPanel::DrawControls(const GameObject* root) {
    // An inactive object hides its whole branch.
    if (!root || !root->ActiveInHierarchy()) return;
    DrawObjectLine(root);
    for (const Transform* child : root->GetTransform()->Children()) DrawControls(child->GetGameObject());
}

}  // namespace vornak::engine
