// The controls in the upper corners (the sound and leaderboard column, the settings gear or
// button) and the level bar across the top stay on the game's own screen through a run. A dialog that dims
// the game (a panel holding a full-screen shade) would cut through them or run its title across them, so they
// step aside while one is up, and come back when the last one has closed.

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/panels/Panel.h"
#include "platform/panels/PanelManager.h"
#include "platform/ui/Canvas.h"
#include "scene/ui/Screens.h"
#include "ui/LevelProgressPanel.h"
#include "ui/UIPanel.h"

namespace vornak::scene {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// Seconds a corner control takes to fade away or back.
constexpr float FADE_SECONDS = 0.15f;

bool HoldsShade(const Transform* t, int depth) {
    for (const Transform* child : t->Children()) {
        const std::string_view name = child->GetGameObject()->Name;
        if (name == "Shade" || name == "Backdrop") return true;
        if (depth > 0 && HoldsShade(child, depth - 1)) return true;
    }
    return false;
}

GameObject* Named(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->Name == name) return root;
    for (Transform* child : root->GetTransform()->Children())
        if (GameObject* found = Named(child->GetGameObject(), name)) return found;
    return nullptr;
}

class CornerControlsBehaviour : public engine::Behaviour {
public:
    std::vector<Ref<engine::CanvasGroup>> Controls;

    void Start() override {
        // The dialogs, known once every panel is registered.
        covers.clear();
        for (const Ref<engine::Panel>& ref : engine::PanelManager::Of(*GetGameObject()->GetScene()).Panels())
            if (engine::Panel* p = ref.Get(); p && HoldsShade(p->GetTransform(), 2)) covers.push_back(ref);
    }
    void LateUpdate() override {
        bool covered = false;
        for (const Ref<engine::Panel>& ref : covers)
            if (const engine::Panel* p = ref.Get(); p && p->IsVisible()) covered = true;
        const float step = engine::Time::unscaledDeltaTime / FADE_SECONDS;
        for (const Ref<engine::CanvasGroup>& ref : Controls) {
            engine::CanvasGroup* g = ref.Get();
            if (!g) continue;
            const float target = covered ? 0.0f : 1.0f;
            g->Alpha =
                g->Alpha < target ? std::min(target, g->Alpha + step) : std::max(target, g->Alpha - step);
            g->BlocksRaycasts = g->Alpha > 0.5f;
        }
    }

private:
    std::vector<Ref<engine::Panel>> covers;
};

}  // namespace

void BuildCornerControls(ScreenContext& ctx) {
    auto* corners = ctx.scene.CreateGameObject("Corner Controls")->AddComponent<CornerControlsBehaviour>();
    GameObject* root = ctx.canvas->GetGameObject();
    GameObject* side = ctx.o.uiPanel ? ctx.o.uiPanel->GetGameObject() : nullptr;
    GameObject* bars = ctx.o.levelProgressPanel ? ctx.o.levelProgressPanel->GetGameObject() : nullptr;
    // The side column's, the start panel's settings, and the level bar across the top, which
    // the taller dialogs reach up to.
    const std::pair<GameObject*, const char*> named[] = {
        {side, "Sound Button"},    {side, "Leaderboard Button"}, {root, "Settings Gear"},
        {root, "Settings Button"}, {bars, "Progress Bar"},       {bars, "New Progress Bar"},
        {bars, "Old Progress Bar"}};
    for (const auto& [within, name] : named) {
        GameObject* control = Named(within, name);
        if (!control) continue;
        engine::CanvasGroup* group = control->GetComponent<engine::CanvasGroup>();
        if (!group) group = control->AddComponent<engine::CanvasGroup>();
        corners->Controls.push_back(group);
    }
}

}  // namespace vornak::scene
