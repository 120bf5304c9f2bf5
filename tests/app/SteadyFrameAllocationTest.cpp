// The whole game played by the bot on a store file, as a player's game runs: once a whole cycle
// of play has run (levels started, played, finished, their screens passed), a frame of play
// allocates nothing, counted at the malloc level (SQLite's writes of the rising best score, the
// marks, the cut pieces, the routines and the physics included), and so does a purchase in the
// shop between two levels. The frames that start or end a level are counted apart.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "core/DiamondsManager.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/render/RenderBackend.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "scene/ShopModels.h"
#include "shop/CrystalShopItemBehaviour.h"
#include "shop/ShopPanel.h"
#include "support/FrameKinds.h"
#include "support/GameSceneHarness.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;
namespace fs = std::filesystem;

#if !defined(__SANITIZE_ADDRESS__)

using test::FrameKinds;

class SteadyFrameAllocationTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        dir = (fs::path(::testing::TempDir()) / "vornak-steady-XXXXXX").string();
        ASSERT_NE(mkdtemp(dir.data()), nullptr);
        Store::Close();
        GameSceneHarness::SetUp();
        ASSERT_TRUE(Store::Open(dir + "/vornak.db"));
        SdkRecorder::SetFilePath(dir + "/" + SdkRecorder::FILE_NAME);
        Screen::width = 540;
        Screen::height = 960;
        previousBackend = &RenderBackend::Current();
        RenderBackend::SetCurrent(&RenderBackend::Headless());
    }
    void TearDown() override {
        GameSceneHarness::TearDown();
        RenderBackend::SetCurrent(previousBackend);
        SdkRecorder::CloseFile();
        SdkRecorder::SetFilePath("");
        Store::Close();
        Store::DeleteAll();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string dir;
    RenderBackend* previousBackend = nullptr;
};

TEST_F(SteadyFrameAllocationTest, FramesOfPlayAllocateNothingOnceAWholeCycleHasRun) {
    scene::GameSceneOptions options;
    options.seed = 3;
    scene::GameSceneObjects objects = scene::BuildGameScene(*scene, options);
    FrameKinds* kinds = nullptr;
    {
        Scene::BuildScope build(*scene);
        auto* bot = scene->CreateGameObject("Bot")->AddComponent<Bot>();
        bot->Seed = 3;
        bot->Ball = objects.ball->GetTransform();
        kinds = scene->CreateGameObject("Frame Kinds")->AddComponent<FrameKinds>();
    }
    LevelManager* levels = LevelManager::Instance();
    ScoreManager* score = ScoreManager::Instance();
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(score, nullptr);

    // Warm: every ring template of the list in play, and the screens between levels, once.
    constexpr int WARM_LEVELS = 3;
    constexpr int MEASURED_LEVELS = 2;
    constexpr long FRAMES_PER_LEVEL = 60L * 60L * 3L;
    const int first = levels->Level();
    long frame = 0;
    while (levels->Level() < first + WARM_LEVELS && frame < FRAMES_PER_LEVEL * WARM_LEVELS) {
        scene->Step(FRAME);
        ++frame;
    }
    ASSERT_EQ(levels->Level(), first + WARM_LEVELS) << "the bot did not get through the warm-up";
    // Enough crystals for the cheapest model put onto the ball, and no more: the bot buys it at
    // the shop offered after the next level, inside the counted frames (a key written for the
    // first time, the page brought up to date, the model put on the ball).
    std::vector<CrystalShopItemBehaviour*> items;
    scene->FindObjectsOfType<CrystalShopItemBehaviour>(items, true);
    const CrystalShopItemBehaviour* bought = nullptr;
    for (CrystalShopItemBehaviour* item : items) {
        const scene::ShopModelEntry* entry = scene::FindShopModel(item->MeshName);
        ASSERT_NE(entry, nullptr) << item->MeshName;
        if (!entry->WholeTemplate && (!bought || item->Cost < bought->Cost)) bought = item;
    }
    ASSERT_NE(bought, nullptr);
    ASSERT_FALSE(bought->Owned());
    Store::SetInt(DiamondsManager::CRYSTALS_KEY, bought->Cost);
    const int bestBefore = score->BestScore();
    long steadyFrames = 0, allocatingFrames = 0;
    uint64_t steadyMallocs = 0, worst = 0;
    long worstFrame = -1;
    for (long f = 0;
         levels->Level() < first + WARM_LEVELS + MEASURED_LEVELS && f < FRAMES_PER_LEVEL * MEASURED_LEVELS;
         ++f) {
        kinds->started = kinds->finished = false;
        AllocScope scope;
        scene->Step(FRAME);
        const uint64_t m = scope.MallocCalls();
        if (kinds->started || kinds->finished) continue;
        ++steadyFrames;
        steadyMallocs += m;
        allocatingFrames += m > 0 ? 1 : 0;
        if (m > worst) {
            worst = m;
            worstFrame = frame + f;
        }
    }
    ASSERT_EQ(levels->Level(), first + WARM_LEVELS + MEASURED_LEVELS) << "the bot did not finish the levels";
    EXPECT_GT(steadyFrames, 600);
    EXPECT_TRUE(bought->Owned()) << "the bot bought no model while counting";
    EXPECT_EQ(Store::GetString(ShopPanel::SELECTED_KEY), bought->MeshName);
    EXPECT_GT(score->BestScore(), bestBefore) << "the best score rose (and was written) while counting";
    EXPECT_EQ(steadyMallocs, 0u) << allocatingFrames << " of " << steadyFrames
                                 << " frames of play allocated; the worst, frame " << worstFrame << ", "
                                 << worst << " times";
}

#endif

}  // namespace
}  // namespace vornak::app
