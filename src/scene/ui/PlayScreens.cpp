#include "platform/core/GameObject.h"
#include "scene/ui/Screens.h"
#include "ui/PerfectNotReadyPanel.h"
#include "ui/PerfectPanel.h"
#include "ui/PerfectReadyPanel.h"
#include "ui/ScorePanel.h"

namespace vornak::scene {

void BuildPlayScreens(ScreenContext& ctx) {
    engine::Scene& scene = ctx.scene;
    GameSceneObjects& o = ctx.o;
    engine::Transform* ui = ctx.canvas;
    o.scorePanel = scene.CreateGameObject("Score Panel", ui)->AddComponent<ScorePanel>();
    o.scorePanel->OpenAtStart = true;
    o.perfectPanel = scene.CreateGameObject("Perfect Panel", ui)->AddComponent<PerfectPanel>();
    o.perfectPanel->OpenAtStart = true;
    scene.CreateGameObject("Perfect Ready Panel", ui)->AddComponent<PerfectReadyPanel>();
    scene.CreateGameObject("Perfect Not Ready Panel", ui)->AddComponent<PerfectNotReadyPanel>();
}

}  // namespace vornak::scene
