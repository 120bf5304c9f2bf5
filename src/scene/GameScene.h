#pragma once
// The scene of the game, assembled in code: the managers, the run controller and its scene
// references, the panels, the camera target, the tower and its data. The program, the tests,
// the bot and the benchmarks all build the game through BuildGameScene.
//
// Tuning comes from assets/ (run/run.json here; the tower's own files through BuildTower); a
// missing or damaged file gives a warning that names it and the built-in values.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "scene/SceneLook.h"
#include "scene/TowerTemplates.h"
#include "skins/Skin.h"

namespace vornak {
class GameManager;
class LevelManager;
class ScoreManager;
class DiamondsManager;
class VornakManager;
class SkinsManager;
class AdsManager;
class AudioManager;
class HapticManager;
class CameraTargetBehaviour;
class PerfectManager;
class PerfectPanel;
class SegmentBreakerBehaviour;
class InputPanel;
class StartPanel;
class StartViewBehaviour;
class ScorePanel;
class DiePanel;
class LevelCompletePanel;
class LevelPassedPanel;
class WinningSpreePanel;
class RevivePanel;
class LevelPassedInfoPanel;
class LevelPassedScorePanel;
class DiamondsPanel;
class NearMissPanel;
class NewLevelPassedPanel;
class SettingsPanel;
class MenuPanel;
class GamePanel;
class UIPanel;
class LevelProgressPanel;
class LocalizationManager;
class LeaderboardManager;
class FrameRateLogBehaviour;
class ShopPanel;
class ShopInfoPanel;
class ForceShopPanel;
class ABTestsManager;
class AB2Control;
class ABTestPanel;
}  // namespace vornak

namespace vornak::scene {

inline constexpr const char* RUN_FILE = "run/run.json";

struct GameSceneOptions {
    // Seeds the engine's shared generator and the ads' random availability.
    uint64_t seed = 1;
    // Read the tuning files under assets/ (off: built-in values only).
    bool loadData = true;
    bool buildTower = true;
    // The real ball (off: a plain object stands where the ball would rest).
    bool buildBall = true;
    bool useObjectPool = true;
    // Ad availability of the SDK stand-in: "always", "never" or "random".
    std::string ads = "always";
    // What a rewarded video that completes at once reports.
    bool rewardedEarned = true;
    // The player's cohort; empty keeps the one the SDK remembers.
    std::string cohort;
    // Developer run: the skin creator opens at start and skins are stored, and the test panel
    // (level jumper, stored object switches) is built (off: none of them).
    bool dev = false;
};

struct GameSceneObjects {
    GameManager* game = nullptr;
    LevelManager* levels = nullptr;
    ScoreManager* score = nullptr;
    DiamondsManager* diamonds = nullptr;
    VornakManager* vornak = nullptr;
    SkinsManager* skins = nullptr;
    AdsManager* ads = nullptr;
    AudioManager* audio = nullptr;
    HapticManager* haptics = nullptr;
    CameraTargetBehaviour* cameraTarget = nullptr;
    PerfectManager* fever = nullptr;
    SegmentBreakerBehaviour* breaker = nullptr;
    TowerScene tower;
    engine::GameObject* canvas = nullptr;
    InputPanel* inputPanel = nullptr;
    StartPanel* startPanel = nullptr;
    // The start screen's wide view.
    StartViewBehaviour* startView = nullptr;
    ScorePanel* scorePanel = nullptr;
    DiePanel* diePanel = nullptr;
    LevelCompletePanel* levelCompletePanel = nullptr;
    LevelPassedPanel* levelPassedPanel = nullptr;
    WinningSpreePanel* winningSpreePanel = nullptr;
    PerfectPanel* perfectPanel = nullptr;
    // Filled by the interface's screen builders (scene/ui/).
    RevivePanel* revivePanel = nullptr;
    LevelPassedInfoPanel* levelPassedInfoPanel = nullptr;
    LevelPassedScorePanel* levelPassedScorePanel = nullptr;
    DiamondsPanel* diamondsPanel = nullptr;
    NearMissPanel* nearMissPanel = nullptr;
    NewLevelPassedPanel* newLevelPassedPanel = nullptr;
    SettingsPanel* settingsPanel = nullptr;
    MenuPanel* menuPanel = nullptr;
    GamePanel* gamePanel = nullptr;
    UIPanel* uiPanel = nullptr;
    LevelProgressPanel* levelProgressPanel = nullptr;
    LocalizationManager* localization = nullptr;
    LeaderboardManager* leaderboard = nullptr;
    FrameRateLogBehaviour* frameRateLog = nullptr;
    // The shop (scene/ui/ShopScreens.cpp): its panel, the start screen's object holding both
    // shop buttons, and the start screen's crystal counter and its icon.
    ShopPanel* shopPanel = nullptr;
    ShopInfoPanel* shopInfoPanel = nullptr;
    ForceShopPanel* forceShopPanel = nullptr;
    engine::GameObject* shopButton = nullptr;
    engine::GameObject* crystalText = nullptr;
    engine::GameObject* crystalsIcon = nullptr;
    // The cohort experiments (scene/Experiments.cpp) and, in developer runs, their panel.
    ABTestsManager* abTests = nullptr;
    AB2Control* baseline = nullptr;
    ABTestPanel* abTestPanel = nullptr;
    // What the camera target and the generator follow.
    engine::GameObject* ball = nullptr;
    engine::GameObject* finishCamera = nullptr;
    engine::GameObject* newFinishCamera = nullptr;
    engine::GameObject* gradient = nullptr;
    // What makes it visible: the camera rig, light and fog, and the ball's look.
    LookObjects look;
    BallLook ballLook;
};

// The skins used when the skin files under assets/skins/ cannot be read: a small set of
// coherent palettes.
std::vector<SkinPtr> DefaultSkins();

// Builds the whole game into `scene` inside one build scope, so that every component wakes
// with its references set. The first session starts at the end of the first frame.
GameSceneObjects BuildGameScene(engine::Scene& scene, const GameSceneOptions& options = {});

// Reads run/run.json into the run controller and the camera target. Returns false (after a
// warning) when the file is missing or damaged; the fields then keep their values.
bool LoadRunData(VornakManager& vornak, CameraTargetBehaviour* cameraTarget,
                 const std::string& file = RUN_FILE);

}  // namespace vornak::scene
