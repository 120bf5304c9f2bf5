#pragma once
// The developer overlay: Dear ImGui drawn over the game's frame in a window, shown and hidden
// with F1. Tools register panels (a title and a function that draws the panel's widgets with
// ImGui calls); the registry is global and always there, so tools register the same way in
// runs without a window, where nothing is ever drawn. Panels marked always-shown (small
// read-outs) are drawn together in a corner, whether the overlay is shown or hidden.
//
// The overlay is fed the window's raw events and draws after the scene's cameras, with its own
// small GL ES 3.0 renderer, leaving the scene's renderer state as it found it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Event.h"

namespace vornak::engine {

class SdlHost;
class Scene;
class RenderBackend;

using DevPanelToken = uint64_t;

class DevOverlay {
public:
    DevOverlay();
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    // Panels. The draw function runs between the panel window's Begin and End.
    static DevPanelToken AddPanel(std::string title, std::function<void()> draw, bool alwaysShown = false);
    static void RemovePanel(DevPanelToken token);
    static int PanelCount();
    // Calls every panel's draw function inside its own window, as a frame of the overlay does
    // (needs a current ImGui frame). `overlayVisible` false draws the always-shown panels only.
    static void DrawPanels(bool overlayVisible);

    // Starts on a window with graphics; false (and nothing is set up) for a host without a window.
    bool Attach(SdlHost& host, Scene& scene);
    void Detach();
    bool IsAttached() const { return attached; }

    bool Visible() const { return visible; }
    void SetVisible(bool v) { visible = v; }
    void Toggle() { visible = !visible; }

    // True while an attached overlay is using the pointer (the game may then ignore presses).
    static bool WantsPointer();

private:
    struct Gl;
    void OnEvent(const void* sdlEvent);
    void OnAfterCameras(RenderBackend& backend);
    bool attached = false;
    bool visible = false;
    SdlHost* host = nullptr;
    Scene* scene = nullptr;
    void* context = nullptr;  // ImGuiContext
    Gl* gl = nullptr;
    Subscription rawEvents, afterCameras;
};

}  // namespace vornak::engine
