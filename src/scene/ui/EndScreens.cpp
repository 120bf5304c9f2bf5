#include "platform/core/GameObject.h"
#include "scene/ui/Screens.h"
#include "ui/DiePanel.h"
#include "ui/LevelCompletePanel.h"
#include "ui/LevelPassedPanel.h"

namespace vornak::scene {

void BuildEndScreens(ScreenContext& ctx) {
    engine::Scene& scene = ctx.scene;
    GameSceneObjects& o = ctx.o;
    engine::Transform* ui = ctx.canvas;
    o.diePanel = scene.CreateGameObject("Die Panel", ui)->AddComponent<DiePanel>();
    o.diePanel->Content = scene.CreateGameObject("Content", o.diePanel->GetTransform());
    o.diePanel->ReviveButton = scene.CreateGameObject("Revive Button", o.diePanel->GetTransform());
    o.diePanel->ReviveButton->SetActive(false);
    o.levelCompletePanel =
        scene.CreateGameObject("Level Complete Panel", ui)->AddComponent<LevelCompletePanel>();
    o.levelPassedPanel = scene.CreateGameObject("Level Passed Panel", ui)->AddComponent<LevelPassedPanel>();
    o.levelPassedPanel->Content = scene.CreateGameObject("Content", o.levelPassedPanel->GetTransform());
    o.levelPassedPanel->DiamondX2Button =
        scene.CreateGameObject("Diamond X2 Button", o.levelPassedPanel->GetTransform());
    o.levelPassedPanel->DiamondX2Button->SetActive(false);
    o.levelPassedPanel->DoubleDiamondsButton = o.levelPassedPanel->DiamondX2Button;
}

}  // namespace vornak::scene
