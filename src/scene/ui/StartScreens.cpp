#include "platform/core/GameObject.h"
#include "scene/ui/Screens.h"
#include "shop/WinningSpreePanel.h"
#include "ui/StartPanel.h"

namespace vornak::scene {

void BuildStartScreens(ScreenContext& ctx) {
    engine::Scene& scene = ctx.scene;
    GameSceneObjects& o = ctx.o;
    engine::Transform* ui = ctx.canvas;
    o.startPanel = scene.CreateGameObject("Start Panel", ui)->AddComponent<StartPanel>();
    o.startPanel->OpenAtStart = true;
    o.winningSpreePanel =
        scene.CreateGameObject("Winning Spree Panel", ui)->AddComponent<WinningSpreePanel>();
}

}  // namespace vornak::scene
