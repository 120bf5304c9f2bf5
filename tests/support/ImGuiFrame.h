#pragma once
// An ImGui context without any window or GL, enough to run the developer overlay's panel code:
// each Run() is one overlay frame. The context that was current before comes back at the end.

#include <imgui.h>

#include "platform/devtools/DevOverlay.h"

namespace vornak::test {

class ImGuiFrame {
public:
    explicit ImGuiFrame(float width = 400.0f, float height = 400.0f)
        : previous(ImGui::GetCurrentContext()), ctx(ImGui::CreateContext()) {
        ImGui::SetCurrentContext(ctx);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(width, height);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* px;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ~ImGuiFrame() {
        ImGui::DestroyContext(ctx);
        ImGui::SetCurrentContext(previous);
    }
    ImGuiFrame(const ImGuiFrame&) = delete;
    ImGuiFrame& operator=(const ImGuiFrame&) = delete;

    void Run(bool visible) {
        ImGui::NewFrame();
        engine::DevOverlay::DrawPanels(visible);
        ImGui::Render();
    }
    // Vertices the last frame drew.
    int Vertices() const { return ImGui::GetDrawData() ? ImGui::GetDrawData()->TotalVtxCount : 0; }

private:
    ImGuiContext* previous;
    ImGuiContext* ctx;
};

}  // namespace vornak::test
