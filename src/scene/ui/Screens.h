#pragma once
// The interface of the game scene, built screen by screen under one canvas. Each builder makes
// its panels, lays them out for a portrait phone (reference 1080 x 1920, readable at 540 x 960)
// and wires their scene references and buttons; GameScene calls them in drawing order, so the
// later ones lie on top.

#include <memory>

#include "platform/core/Scene.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "scene/GameScene.h"

namespace vornak::engine {
class TestButtonsPanel;
}

namespace vornak::scene {

struct ScreenContext {
    engine::Scene& scene;
    engine::UIFactory& ui;
    // The game canvas's root.
    engine::Transform* canvas = nullptr;
    GameSceneObjects& o;
    const GameSceneOptions& options;
};

// The language table and the fonts: first, so every text setter finds the manager.
void BuildLocalization(ScreenContext& ctx);
// The bold face the texts over the play field are drawn in, for the player's language.
std::shared_ptr<engine::Font> InPlayFont(const LocalizationManager* manager);
// Gives a text over the play field the bold face (kept when its language table loads and
// would hand it the regular one) and a dark outline wide enough to read over a white pole.
engine::Text* InPlayLettering(engine::Text* text, const LocalizationManager* manager);
// In play: the score counters and pop-ups, the level progress bar, the fever meter and its
// button, the small sound/leaderboard panel and the game panel.
void BuildPlayScreens(ScreenContext& ctx);
// Between runs: the start screen, the settings and menu panels; the leaderboard manager and
// the privacy buttons.
void BuildStartScreens(ScreenContext& ctx);
// The rewards: the spinning wheel, the winning spree's panel and the start screen's spree
// buttons (after the start screens, whose buttons it dresses), the install time.
void BuildRewardScreens(ScreenContext& ctx);
// The level map's 3D scene, camera and interface, opened from the start screen.
void BuildMapScreen(ScreenContext& ctx);
// The end of a run: death and revival, the level-complete flash, the level-passed screens.
void BuildEndScreens(ScreenContext& ctx);
// The shop, its info panel and the forced shop offer; the start screen's shop buttons and
// crystal counter. After the end screens, so the offer lies over the level-passed screens.
void BuildShopScreens(ScreenContext& ctx);
// The upper corners' controls, which step aside while a dialog dims the game (after every
// screen that has such a dialog).
void BuildCornerControls(ScreenContext& ctx);
// Diagnostics drawn over everything (the frame-rate readout).
void BuildDevScreens(ScreenContext& ctx);
// The experiments panel and the cohort menu, and the start screen's button to them (developer
// runs only).
void BuildExperimentScreens(ScreenContext& ctx);
// The skin creator and the skin persistence (developer runs only).
void BuildCreatorScreens(ScreenContext& ctx);
// The test panel in the developer overlay: the level jumper and the stored object switches
// (developer runs only; after the look and the ball, whose objects it switches).
engine::TestButtonsPanel* BuildTestPanels(engine::Scene& scene, GameSceneObjects& o);

}  // namespace vornak::scene
