// The assembled game scene: it builds without warnings from its own data, starts the first
// session with a generated tower, and goes through death, restart, completion and next level.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "presentation/CameraTargetBehaviour.h"
#include "scene/AssetPaths.h"
#include "scene/GameScene.h"
#include "skins/SkinsManager.h"
#include "support/GameSceneHarness.h"
#include "tower/SegmentBehaviour.h"
#include "tower/generation/GenerationManager.h"
#include "ui/DiePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak::scene {
namespace {

using namespace vornak::engine;

class GameSceneTest : public test::GameSceneHarness {
protected:
};

TEST_F(GameSceneTest, BuildsFromItsDataAndStartsTheFirstSession) {
    GameSceneObjects o = BuildGameScene(*scene);
    EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
    StepFrames(1);
    EXPECT_EQ(o.game->State, GameState::Playing);
    EXPECT_TRUE(o.startPanel->IsOpened());
    EXPECT_TRUE(o.scorePanel->IsOpened());
    ASSERT_NE(o.tower.generation, nullptr);
    EXPECT_TRUE(o.tower.generation->IsInitialized);
    StepFrames(30);
    EXPECT_FALSE(o.vornak->Segments.empty());
    EXPECT_EQ(o.skins->ActiveSkin(), o.skins->Skins().front());
    // The baseline's accelerating ball plays at full speed from the first level.
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(SdkRecorder::Count("GameStarted"), 1u);
    // Run data: the camera target does not bob.
    EXPECT_FALSE(o.cameraTarget->CanBounce);
    // A finger on the screen reaches the run controller through the input panel.
    const int finger = Input::InjectTouchDown({270, 480});
    StepFrames(1);
    EXPECT_TRUE(o.vornak->HasInputStarted());
    EXPECT_TRUE(o.vornak->StartedFalling);
    EXPECT_TRUE(o.startPanel->IsClosed());
    Input::InjectTouchUp(finger);
    StepFrames(1);
    EXPECT_FALSE(o.vornak->HasInputStarted());
}

TEST_F(GameSceneTest, DeathRestartCompletionAndNextLevel) {
    GameSceneOptions opt;
    opt.rewardedEarned = false;
    GameSceneObjects o = BuildGameScene(*scene, opt);
    StepFrames(10);
    o.vornak->StartFalling();
    o.vornak->BreakSegment(o.ball);
    o.vornak->Die(o.ball->GetTransform()->Position());
    EXPECT_EQ(o.game->State, GameState::Paused);
    EXPECT_TRUE(o.diePanel->IsOpened());
    o.diePanel->OnReviceButtonClick();  // the video is skipped: restart
    EXPECT_EQ(o.game->State, GameState::Playing);
    EXPECT_EQ(o.score->Score(), 0);
    StepFrames(10);
    EXPECT_FALSE(o.vornak->Segments.empty());
    o.vornak->CompleteLevel();
    StepFrames(90);
    ASSERT_TRUE(o.levelPassedPanel->IsOpened());
    o.levelPassedPanel->OnCloseClick();
    EXPECT_EQ(o.levels->Level(), 2);
    StepFrames(10);
    EXPECT_EQ(o.game->State, GameState::Playing);
    EXPECT_TRUE(o.startPanel->IsOpened());
    EXPECT_FALSE(o.vornak->Segments.empty());
}

TEST_F(GameSceneTest, AHeldFingerBreaksThroughTheTower) {
    GameSceneObjects o = BuildGameScene(*scene);
    StepFrames(30);
    const int finger = Input::InjectTouchDown({270, 480});
    int frames = 0;
    while (frames < 600 && !o.vornak->IsDead && o.score->Score() < 3) {
        StepFrames(1);
        ++frames;
    }
    Input::InjectTouchUp(finger);
    StepFrames(1);
    // The ball broke parts (scored through the run controller) or met an obstacle and died.
    EXPECT_TRUE(o.score->Score() >= 3 || o.vornak->IsDead) << "score " << o.score->Score();
    EXPECT_LT(o.ball->GetTransform()->Position().y, 0.0f);
}

TEST_F(GameSceneTest, NewLevelTransitionKeepsTheTowerUntilADeath) {
    GameSceneObjects o = BuildGameScene(*scene);
    o.vornak->UseNewLevelTransition = true;
    StepFrames(30);
    ASSERT_FALSE(o.vornak->Segments.empty());
    const float height = o.levels->CurrentLevelProgressRequirement().RequiredProgress;
    SegmentBehaviour* first = o.vornak->Segments.front().Get();
    // The launch's cohort change asked for a rebuild at the next session; a player's first
    // break would have cleared that before the finish.
    EXPECT_TRUE(o.vornak->HasJustDied);
    o.vornak->HasJustDied = false;
    o.vornak->CompleteLevel();
    StepFrames(90);
    o.levelPassedPanel->OnCloseClick();
    EXPECT_EQ(o.levels->Level(), 2);
    EXPECT_FLOAT_EQ(o.vornak->GetStartPosition().y, -height);
    // The generated tower stayed: the rings of the first level are still there.
    ASSERT_FALSE(o.vornak->Segments.empty());
    EXPECT_EQ(o.vornak->Segments.front().Get(), first);
    // A death rebuilds from the top even with the new transition: the old rings go at once.
    StepFrames(10);
    const size_t kept = o.vornak->Segments.size();
    int cleared = 0;
    o.game->OnGameAwake.Add([&] { cleared += o.vornak->Segments.empty() ? 1 : 0; });
    o.vornak->Die(o.ball->GetTransform()->Position());
    PublisherSdk::SetAdAvailability(AdAvailability::Never);
    o.diePanel->Close();
    EXPECT_EQ(cleared, 1) << kept << " rings were kept";
    EXPECT_EQ(o.vornak->GetStartPosition(), Vector3(0.0f));
    StepFrames(10);
    EXPECT_FALSE(o.vornak->Segments.empty());
}

TEST_F(GameSceneTest, ADamagedRunFileWarnsAndKeepsTheBuiltInValues) {
    const auto dir = std::filesystem::temp_directory_path() / "vornak_run_data_test";
    std::filesystem::create_directories(dir / "run");
    std::ofstream(dir / "run" / "run.json") << "{ \"Switches\": { \"UseNewScoreSystem\": tru";
    GameObject* go = Make("Vornak Manager");
    auto* vm = go->AddComponent<VornakManager>();
    auto* target = Make("Camera Target")->AddComponent<CameraTargetBehaviour>();
    Log::ClearRecent();
    const std::string damaged = std::filesystem::relative(dir / "run" / "run.json", AssetsDir()).string();
    EXPECT_FALSE(LoadRunData(*vm, target, damaged));
    EXPECT_TRUE(Log::RecentContains("damaged"));
    EXPECT_FALSE(LoadRunData(*vm, target, "run/missing.json"));
    EXPECT_TRUE(Log::RecentContains("missing.json"));
    EXPECT_FALSE(vm->UseNewScoreSystem);
    EXPECT_TRUE(vm->UseRotationModifier);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vornak::scene
