// A whole run as a player goes through it, with nothing called behind the interface's back: the
// bot dashes on the play field and taps the real buttons of the real panels, with the
// placeholder ads installed. Start screen, play, a death, a revival paid by a rewarded video
// watched to its end, the finish, the level-passed screen and the next level's start screen.

#include <gtest/gtest.h>

#include <string>

#include "app/Bot.h"
#include "app/ScreenTaps.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/sdk/SdkRecorder.h"
#include "platform/store/Store.h"
#include "platform/ui/EventSystem.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"
#include "ui/DiamondsPanel.h"
#include "ui/DiePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/LevelPassedScorePanel.h"
#include "ui/RevivePanel.h"
#include "ui/StartPanel.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;

// Run with the classic end-of-run screens and with the newer ones (the revive panel over the
// death panel; the level-passed info panel with its crystals or score companion).
class WholeRunTest : public test::GameSceneHarness, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        Screen::width = 540;
        Screen::height = 960;
    }

    void Build(uint64_t seed) {
        scene::GameSceneOptions options;
        options.seed = seed;
        o = scene::BuildGameScene(*scene, options);
        Scene::BuildScope build(*scene);
        ads = PlaceholderAds::Install(*scene);
        bot = scene->CreateGameObject("Bot")->AddComponent<Bot>();
        bot->Seed = seed;
        bot->Ball = o.ball->GetTransform();
    }

    // Steps frames until `done` holds, at most `limit` of them; false when it never did.
    template <typename Done>
    bool StepUntil(Done done, long limit) {
        for (long i = 0; i < limit; ++i) {
            if (done()) return true;
            StepFrames(1);
            ++frames;
        }
        return done();
    }

    std::string Where() const {
        return "frame " + std::to_string(frames) + ", level " + std::to_string(o.levels->Level()) +
               ", dead " + std::to_string(o.vornak->IsDead) + ", presses " + std::to_string(bot->Presses()) +
               ", taps " + std::to_string(bot->Taps());
    }

    scene::GameSceneObjects o;
    PlaceholderAds* ads = nullptr;
    Bot* bot = nullptr;
    long frames = 0;
};

TEST_P(WholeRunTest, StartPlayDeathRevivalFinishAndTheNextLevel) {
    Build(3);
    const bool newer = GetParam();
    o.vornak->UseNewEndLevelUI = newer;
    int revivals = 0, deaths = 0, dashes = 0;
    o.inputPanel->OnInputStart.Add([&](Vector2) { ++dashes; });
    o.vornak->OnRevive.Add([&] { ++revivals; });
    o.vornak->OnDie.Add([&](Vector3) { ++deaths; });

    // The start screen, until the first dash takes it away.
    bot->SetEnabled(false);
    ASSERT_TRUE(StepUntil([&] { return o.startPanel->IsOpened(); }, 10)) << Where();
    StepFrames(30);
    EXPECT_TRUE(o.startPanel->IsOpened());
    bot->SetEnabled(true);
    bot->SeekDeath = true;
    ASSERT_TRUE(StepUntil([&] { return o.startPanel->IsClosed(); }, 600)) << Where();

    // Played to a death.
    ASSERT_TRUE(StepUntil([&] { return o.vornak->IsDead && o.diePanel->IsOpened(); }, 60 * 60)) << Where();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(o.revivePanel->IsOpenOrOpening(), newer);
    const int levelAtDeath = o.levels->Level();

    // The bot taps the offered revival; the video plays on its own and pays only at its end.
    bot->SeekDeath = false;
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedShown(); }, 3 * 60)) << Where();
    EXPECT_GE(bot->Taps(), 1);
    EXPECT_TRUE(o.vornak->IsDead);
    StepFrames(static_cast<int>(PlaceholderAds::REWARDED_SECONDS * 60.0f) - 30);
    EXPECT_EQ(revivals, 0) << "a rewarded video pays only once watched to its end";
    ASSERT_TRUE(StepUntil([&] { return revivals == 1; }, 60)) << Where();
    EXPECT_FALSE(ads->IsRewardedShown());
    EXPECT_FALSE(o.vornak->IsDead);
    ASSERT_TRUE(StepUntil([&] { return o.diePanel->IsClosed(); }, 60)) << Where();
    EXPECT_EQ(o.levels->Level(), levelAtDeath) << "a revival goes on in the same level";

    // On to the finish, the level-passed screen and its "Next".
    bool finished = false;
    o.vornak->OnFinishReached.Add([&] { finished = true; });
    ASSERT_TRUE(StepUntil([&] { return finished; }, 60 * 60)) << Where();
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(StepUntil([&] { return o.levelPassedPanel->IsOpened(); }, 3 * 60)) << Where();
    if (newer) {
        auto companion = [&] { return o.diamondsPanel->IsOpened() || o.levelPassedScorePanel->IsOpened(); };
        ASSERT_TRUE(StepUntil(companion, 3 * 60)) << Where();
    }
    const long tapsBefore = bot->Taps();
    ASSERT_TRUE(StepUntil([&] { return o.levels->Level() == levelAtDeath + 1; }, 10 * 60)) << Where();
    EXPECT_GT(bot->Taps(), tapsBefore);
    // The next level's start screen shows; the bot, whose finger is ready, may start the level
    // from it at once while the level-passed screen is still fading.
    ASSERT_TRUE(StepUntil([&] { return o.startPanel->IsOpenOrOpening(); }, 5 * 60)) << Where();
    ASSERT_TRUE(StepUntil([&] { return o.levelPassedPanel->IsClosed(); }, 5 * 60)) << Where();
    EXPECT_FALSE(o.vornak->IsCompletingLevel);
    // Every dash went to the play field: none was taken by a control (or an ad) it landed on.
    EXPECT_GT(bot->Presses(), 5);
    EXPECT_EQ(dashes, bot->Presses());
}

INSTANTIATE_TEST_SUITE_P(Layouts, WholeRunTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Newer" : "Classic";
                         });

}  // namespace
}  // namespace vornak::app
