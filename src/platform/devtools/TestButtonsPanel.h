#pragma once
// A panel of the panel package that holds test controls for trying the game out on a device.
// It lives on a plain object; the developer controls on its object and on the objects under it
// (DevButton, DevToggle, DevTextInput, DevText) are drawn in a window of the developer overlay
// whenever the panel is not closed, one line per object in hierarchy order. Its hooks do
// nothing: what the controls do is bound to them where the scene is built. The overlay window
// comes with the panel's opening and goes when it starts closing.

#include <string>

#include "platform/devtools/DevOverlay.h"
#include "platform/panels/Panel.h"

namespace vornak::engine {

class GameObject;

class TestButtonsPanel : public Panel {
public:
    TestButtonsPanel() { Title = "Test buttons"; }

    void OnEnable() override;
    void OnDisable() override;

    // Draws the controls of `root` and of its active descendants, one line per object. A text
    // shown as a button's caption on the same object is drawn by that button only.
    static void DrawControls(const GameObject* root);

    // The overlay window is up (the panel is open or opening, and enabled).
    bool HasWindow() const { return panel != 0; }

private:
    void ShowWindow();
    void HideWindow();
    DevPanelToken panel = 0;
    bool subscribed = false;
};

}  // namespace vornak::engine
